// The shell's setup step, run once when the event loop is first ready.
#pragma once

#include "src/lib/app.h"

#include <expected>
#include <string>

namespace kestrona::shell {

// Creates the main window, registers the kestrona scheme, subscribes the deep-link routing and
// routes the launch link. Only a failure to create the window is an error.
[[nodiscard]] std::expected<void, std::string> shell_setup(App& app);

}  // namespace kestrona::shell
