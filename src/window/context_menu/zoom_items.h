// The zoom steps in the context menu: "Zoom In", "Zoom Out" and "Reset Zoom", the same steps as
// the zoom keys (src/window/zoom/). A page may take every zoom key and the Ctrl-wheel for itself,
// as a canvas or a map does; a person who needs larger text still has a way here.
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::window::context_menu {

// Action names of the items, as the menu trace writes them.
inline constexpr const char* zoom_in_action = "zoom-in";
inline constexpr const char* zoom_out_action = "zoom-out";
inline constexpr const char* zoom_reset_action = "zoom-reset";

// Appends the three items, after a separator when the menu holds anything, to a menu about to be
// shown on `webview`; a step the zoom cannot take from its level (in at the top, out at the
// bottom, reset at 100 %) is shown disabled.
void add_zoom_items(WebKitContextMenu* menu, WebKitWebView* webview);

}  // namespace kestrona::window::context_menu
