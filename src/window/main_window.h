// The shell's one window, "main": undecorated, holding the web view that shows the remote
// application, with every feature of the window installed on it.
#pragma once

#include "bridge/commands/window/close_requests.h"
#include "bridge/commands/window/window_directory.h"
#include "bridge/events/listener_registry.h"
#include "bridge/webview/web_view_bridge.h"

#include <gtk/gtk.h>

#include <expected>
#include <string>

namespace kestrona::window {

inline constexpr const char* main_window_label = "main";

// What the window takes from the running application; all of it outlives the window.
struct WindowServices {
    GtkApplication* application;
    bridge::WebViewBridge& bridge;            // puts the page scripts and the bridge on the view
    commands::WindowDirectory& windows;       // the window joins it under main_window_label
    commands::CloseRequests& close_requests;  // the path every close of the window takes
    events::ListenerRegistry& events;         // hears the window's focus, moves and sizes
};

// Creates the window on the start address.
[[nodiscard]] std::expected<void, std::string> create_main_window(const WindowServices& services);

}  // namespace kestrona::window
