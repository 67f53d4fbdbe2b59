// The name a downloaded file gets in the user's Downloads folder. A page or server suggests the
// name, so it is hostile input: it must not climb out of the folder, hide itself, carry control
// characters or be longer than the file system takes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrona::downloads {

// The longest file name, in bytes, that Linux file systems take.
inline constexpr std::size_t file_name_limit = 255;
// The name of a download whose suggested name leaves nothing usable.
inline constexpr std::string_view default_file_name = "download";

struct NameParts {
    std::string stem;
    std::string extension;  // with its dot, or empty
};

// Splits a safe name at its last dot. A name that starts with its only dot, or whose part after
// the last dot is longer than a file type ever is, has no extension.
[[nodiscard]] NameParts split_extension(std::string_view name);

// A plain file name from `suggested`: its last path component (after a '/' or '\'), valid
// UTF-8, without control characters, without leading dots or blanks or trailing blanks, and at
// most `limit` bytes, cut from the stem so the extension stays. The default name when nothing is
// left (an empty suggestion, "..", only dots or control characters).
[[nodiscard]] std::string safe_file_name(std::string_view suggested, std::size_t limit = file_name_limit);

// The `number`th alternative to a safe name: the name itself for 0, otherwise " (number)" before
// the extension ("report (2).pdf"), the stem cut so the result stays within `limit` bytes.
[[nodiscard]] std::string numbered_file_name(std::string_view safe_name, unsigned number,
                                             std::size_t limit = file_name_limit);

}  // namespace kestrona::downloads
