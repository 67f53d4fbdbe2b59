// Keeps the saved window state in step with the window: its size and place (the last ones the
// window had while neither maximised nor full screen, so that a maximised window comes back
// maximised over the size it had before), whether it is maximised, and the page zoom.
//
// A change is written once the window has been still for a moment, not on every pixel of a
// drag, and once more when the window is destroyed. A file whose contents would not change is
// not written at all, so a start that changes nothing writes nothing.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

#include "src/window/placement/window_state.h"

namespace kestrona::window::placement {

inline constexpr std::chrono::milliseconds save_delay{500};

// `saved`: the state read at start, kept for whatever the window does not change (the size from a
// larger screen while this start showed the rule's). Lives as long as the window.
void keep_window_state(GtkWindow* window, WebKitWebView* webview, std::string path, const WindowState& saved);

}  // namespace kestrona::window::placement
