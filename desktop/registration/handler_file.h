// The on-disk half of a registration: the applications directory and the handler desktop entry
// in it, created or updated for one scheme.
#pragma once

#include "desktop/registration/registration_error.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::deep_link {

struct HandlerFile {
    std::string applications_dir;  // the user's data directory + "/applications"
    std::string file_name;         // "<executable file name>-handler.desktop"
    std::string mime_type;         // "x-scheme-handler/<scheme>"
};

// Creates the applications directory and writes the handler entry for `scheme`: a new entry when
// none can be read, the merged entry when ours lacks the scheme or starts another executable,
// nothing when it is up to date or is not a desktop entry. `entry_name` is the entry's Name (the
// file name when absent).
[[nodiscard]] std::expected<HandlerFile, RegistrationError> write_handler_file(
    const std::optional<std::string>& entry_name, std::string_view scheme);

// The desktop programs a registration runs afterwards, in order: the desktop-database update of
// the applications directory, then making the entry the default handler of the MIME type.
[[nodiscard]] std::vector<std::vector<std::string>> registration_programs(const HandlerFile& handler);

}  // namespace kestrona::deep_link
