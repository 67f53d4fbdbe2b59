// Writing a whole file so that readers and crashes see either the old or the new content.
#pragma once

#include "desktop/registration/registration_error.h"

#include <string>
#include <string_view>

namespace kestrona::deep_link {

// Writes `contents` to a temporary file beside the target, flushes it and renames it over the
// target (permissions 0666 before the umask). A symbolic link is followed, so a linked file gets
// the new content and the link stays. When anything fails (read-only or full directory, name too
// long) the old file is left as it was and the error's text is returned.
[[nodiscard]] RegistrationResult replace_file_contents(const std::string& path, std::string_view contents);

}  // namespace kestrona::deep_link
