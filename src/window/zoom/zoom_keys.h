// The shell's page zoom: the zoom keys and Ctrl with the wheel set the web view's zoom level on
// the ladder (zoom_ladder.h), on every page the window shows, the failure page included. As in a
// browser the page has the first say: a key press or wheel turn the page takes for itself
// (preventDefault, as a canvas that zooms on Ctrl+wheel or an app that binds the keys does) stays
// the page's, and the shell zooms only with what the page left alone. A Ctrl-wheel turn the page
// leaves alone zooms and never scrolls, as in a browser. Since a page may take every
// zoom key, the context menu offers the same steps (src/window/context_menu/). The page's own zoom
// script stays off; this is the one zoom the user has.
#pragma once

#include "src/window/zoom/zoom_input.h"

#include <webkit2/webkit2.h>

namespace kestrona::window::zoom {

// Watches the view's key presses and Ctrl-wheel turns for zoom. The level is the view's
// "zoom-level" property, so whoever keeps it (the saved window state) watches that.
void watch_zoom_keys(WebKitWebView* webview);

// One step of the view's zoom, as a zoom key takes it.
void step_zoom(WebKitWebView* webview, ZoomAction action);

}  // namespace kestrona::window::zoom
