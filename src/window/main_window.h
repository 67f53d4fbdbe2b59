// The shell's one window, "main": undecorated, holding the web view that shows the remote
// application, with the navigation policy and the resize helper attached.
#pragma once

#include "src/lib/app.h"

#include <expected>
#include <string>

namespace kestrona::window {

inline constexpr const char* main_window_label = "main";

// Creates the window on the start address and registers it with the application.
[[nodiscard]] std::expected<void, std::string> create_main_window(shell::App& app);

}  // namespace kestrona::window
