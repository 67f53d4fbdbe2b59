// Where downloads go: the user's Downloads folder as the desktop names it, the home folder when
// the desktop names none.
#pragma once

#include <expected>
#include <string>

namespace kestrona::downloads {

// The folder, created (with its missing parents) when it does not exist yet. An error when it
// cannot be made or is not a folder.
[[nodiscard]] std::expected<std::string, std::string> prepare_downloads_folder();

}  // namespace kestrona::downloads
