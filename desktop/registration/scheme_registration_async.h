// Scheme registration for the main thread: the handler entry is written at once, the desktop
// programs run in the background and the outcome arrives on a later turn of the main loop.
#pragma once

#include "desktop/launch_links/deep_link_state.h"
#include "desktop/registration/registration_error.h"

#include <functional>
#include <string_view>

namespace kestrona::deep_link {

// The scheme the shell always handles, registered explicitly at every start.
inline constexpr std::string_view shell_scheme = "kestrona";

using RegistrationDone = std::function<void(RegistrationResult)>;

// As `register_scheme`, without waiting: returns at once, and `on_done` (may be empty) receives
// the result on a later turn of the calling thread's main loop. "xdg-mime" starts only after
// "update-desktop-database" has ended, and not at all when the latter cannot be started.
void register_scheme_async(const DeepLinkState& state, std::string_view scheme, RegistrationDone on_done);

// As `register_all_schemes`, without waiting: the schemes are registered one after the other,
// stopping at the first error, which `on_done` receives. The settings are copied at the call, so
// `state` need not outlive it.
void register_all_schemes_async(const DeepLinkState& state, RegistrationDone on_done);

// The setup step's registration: "kestrona" explicitly, then every scheme of the settings, the
// second chain starting when the first has ended whatever its result. Returns at once; results
// are dropped. `on_finished` (may be empty) runs when both chains are over.
void register_startup_schemes_async(const DeepLinkState& state, std::function<void()> on_finished = {});

}  // namespace kestrona::deep_link
