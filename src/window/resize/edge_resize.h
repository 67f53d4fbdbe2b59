// Resizing the frameless window from its edges: without a frame the window manager offers no
// border to grab, so a press (or a touch) near the window's edge (resize_edge.h) starts the window
// manager's resize there, before the page sees it.
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::window {

// For the web view that fills the window.
void resize_from_window_edges(WebKitWebView* webview);

}  // namespace kestrona::window
