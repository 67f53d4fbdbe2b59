// The web view's context menu, shaped for a window on one application (menu_filter.h says which
// items stay). "Open Link in Browser" goes through the same opener as a click on a link to
// another host, so the two can never disagree about where the link is opened.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace kestrona::window::context_menu {

// Action name of the item the shell adds for a link to another host (its label is translated).
inline constexpr const char* open_in_browser_action = "open-link-in-browser";

// Shapes every context menu the view shows, and ends each with the zoom steps (zoom_items.h).
void shape_context_menus(WebKitWebView* webview, std::string_view app_host);

// Shapes one menu the engine has built, for a link at `link_address` (null when none).
void shape_context_menu(WebKitContextMenu* menu, const char* link_address, std::string_view app_host);

}  // namespace kestrona::window::context_menu
