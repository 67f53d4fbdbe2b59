// Whether the desktop currently opens a scheme with this executable.
#pragma once

#include "desktop/registration/registration_error.h"

#include <expected>
#include <string_view>

namespace kestrona::deep_link {

// Runs "xdg-mime query default x-scheme-handler/<scheme>" and answers whether its output
// contains the handler file name anywhere (a path ending in it counts). The exit status is not
// examined. Blocks until the program ends.
[[nodiscard]] std::expected<bool, RegistrationError> is_scheme_registered(std::string_view scheme);

}  // namespace kestrona::deep_link
