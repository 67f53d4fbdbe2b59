/*
 * Keeps a download's file under a temporary name until it is complete. create_partial_file
 * reserves that name, and its result later goes to give_final_name on success or to discard on
 * failure. Both names come from the same numbered search, run separately, so their numbers can
 * differ.
 */
#include "src/downloads/partial_file.h"

#include "src/downloads/file_name.h"
#include "src/downloads/free_name.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <utility>

namespace kestrona::downloads {

std::expected<PartialFile, std::string> create_partial_file(std::string folder, std::string_view suggested) {
    std::string safe_name = safe_file_name(suggested);
    const ClaimAttempt create = create_exclusively_in(folder);
    const auto both_files = [&](const std::string& name) -> std::expected<Claim, std::string> {
        // The suffix goes on after numbering, which gives "report (1).pdf.part" and keeps the file
        // type in the final name.
        const std::string partial = name + std::string(partial_suffix);
        auto claimed = create(partial);
        if (!claimed || *claimed == Claim::taken) return claimed;
        const std::string working = folder + "/" + partial + std::string(engine_working_suffix);
        GStatBuf status{};
        if (g_lstat(working.c_str(), &status) != 0) return claimed;
        // Gives back the partial file just created, so that moving on to the next number leaves no
        // stray empty file.
        g_unlink((folder + "/" + partial).c_str());
        return Claim::taken;
    };
    // The limit leaves room for both suffixes: 255 - 5 - 11 = 239 bytes.
    const auto claimed = claim_free_name(
        safe_name, file_name_limit - partial_suffix.size() - engine_working_suffix.size(), both_files);
    if (!claimed) return std::unexpected(claimed.error());
    std::string path = folder + "/" + *claimed + std::string(partial_suffix);
    return PartialFile{.folder = std::move(folder), .safe_name = std::move(safe_name), .path = std::move(path)};
}

std::expected<std::string, std::string> give_final_name(const PartialFile& partial) {
    // Numbering restarts at the plain name, with the full 255 bytes, so "report (1).pdf.part"
    // becomes "report.pdf" if that is free by now.
    const auto claimed = claim_free_name(partial.safe_name, file_name_limit,
                                         move_without_replacing_in(partial.folder, partial.path));
    if (!claimed) return std::unexpected(claimed.error());
    return partial.folder + "/" + *claimed;
}

void discard(const PartialFile& partial) {
    if (g_unlink(partial.path.c_str()) != 0 && errno != ENOENT) {
        g_warning("could not remove the partial download %s: %s", partial.path.c_str(), g_strerror(errno));
    }
}

}  // namespace kestrona::downloads
