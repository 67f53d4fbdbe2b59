// The shell's page zoom: the zoom keys and Ctrl with the wheel set the web view's zoom level on
// the ladder (zoom_ladder.h). They work on every page the window shows, the failure page
// included, and the page cannot take them away: they run before the page sees the event, as the
// reload keys do. The page's own zoom script stays off; this is the one zoom the user has.
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::window::zoom {

// Watches the view's key presses and Ctrl-wheel turns for zoom. The level is the view's
// "zoom-level" property, so whoever keeps it (the saved window state) watches that.
void watch_zoom_keys(WebKitWebView* webview);

}  // namespace kestrona::window::zoom
