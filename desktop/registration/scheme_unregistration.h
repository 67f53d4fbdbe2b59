// Taking back the desktop's default for a scheme, when the default is this executable's entry.
#pragma once

#include "desktop/registration/registration_error.h"

#include <string_view>

namespace kestrona::deep_link {

// Reads the user's "mimeapps.list" and removes the "Default Applications" entry of the scheme's
// MIME type when its value is exactly the handler file name (another file, or a list, is left
// alone), then writes the file back with its comments. A missing or unreadable file is the
// reader's error. The handler entry and the desktop database are not touched.
[[nodiscard]] RegistrationResult unregister_scheme(std::string_view scheme);

}  // namespace kestrona::deep_link
