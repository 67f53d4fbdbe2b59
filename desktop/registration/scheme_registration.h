// Making the shell the desktop's handler of URL schemes, waiting for the desktop programs.
// These block and belong on worker threads (page commands); the main thread uses the
// asynchronous variants in scheme_registration_async.h.
#pragma once

#include "desktop/launch_links/deep_link_state.h"
#include "desktop/registration/registration_error.h"

#include <string_view>

namespace kestrona::deep_link {

// Writes or updates the handler desktop entry for `scheme` (used unchanged), then runs
// "update-desktop-database" on the applications directory and "xdg-mime default" for the
// scheme's MIME type, waiting for each. A program that cannot be started is the error and stops
// the registration; exit statuses are not examined.
[[nodiscard]] RegistrationResult register_scheme(const DeepLinkState& state, std::string_view scheme);

// `register_scheme` for every desktop scheme of the settings, in order, stopping at the first
// error. Success without settings.
[[nodiscard]] RegistrationResult register_all_schemes(const DeepLinkState& state);

}  // namespace kestrona::deep_link
