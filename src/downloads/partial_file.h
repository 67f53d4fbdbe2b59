// A download's file on disk, from its first byte to its final name. The engine is given a partial
// file the shell created itself ("report.pdf.part") in the Downloads folder; it writes into a
// working file beside it ("report.pdf.part.wkdownload"), renames that to the partial file when
// the transfer is complete and removes it when the transfer fails. The file shows up under its
// real name only when it is complete, and only files the shell or the engine created for the
// download are ever written over or removed.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kestrona::downloads {

// What is appended to the name of a file still downloading.
inline constexpr std::string_view partial_suffix = ".part";
// What the engine appends to its destination for the file it writes into.
inline constexpr std::string_view engine_working_suffix = ".wkdownload";

struct PartialFile {
    std::string folder;
    std::string safe_name;  // the name the finished file gets, or a numbered alternative of it
    std::string path;       // the partial file, created empty by the shell
};

// Claims a free partial name in `folder` for a download suggested as `suggested` and creates the
// partial file there, empty. A name whose working file exists (the user's, or left by an earlier
// run) is taken too, so the engine never writes over it.
[[nodiscard]] std::expected<PartialFile, std::string> create_partial_file(std::string folder,
                                                                          std::string_view suggested);

// Moves the complete partial file to the safe name, or to its first free numbered alternative
// when the name is taken (even by a file made after the download began). Returns the final path.
[[nodiscard]] std::expected<std::string, std::string> give_final_name(const PartialFile& partial);

// Removes the partial file of a download that failed or was cancelled, if it is still there.
void discard(const PartialFile& partial);

}  // namespace kestrona::downloads
