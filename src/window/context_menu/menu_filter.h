// Which of the engine's context-menu items the shell shows. The shell is one window on one
// application, so an item that opens a new window (a link, image, frame, video or audio in a new
// window) or reaches the developer tools is left out; so is "Open Link" for a link the window
// would not open itself, and "Download Linked File" for a link no click would follow. A link to
// another host offers "Open Link in Browser" instead, which hands it to the desktop as a click
// would. Copy, paste, spelling suggestions, "Copy Link", the items that download a link, image,
// video or audio (saved as every download is, see src/downloads/) and the rest stay as the engine
// has them.
// Pure, so that every item can be tried without a display.
#pragma once

#include <webkit2/webkit2.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::window::context_menu {

// Where the link under the pointer leads, as the navigation policy judges a click on it.
enum class LinkPlace {
    none,                // no link under the pointer
    stays,               // on the application host (or without a host): a click opens it here
    leaves_for_browser,  // another host: a click hands it to the desktop's browser
    refused,             // an address a click would not follow anywhere
};

struct Link {
    LinkPlace place = LinkPlace::none;
    // The address as the URL parser writes it, which is what the desktop is given.
    std::string address;
};

// `address` as the engine reports the link under the pointer (null when there is none).
[[nodiscard]] Link judge_link(const char* address, std::string_view app_host);

// Whether an item of the engine's with this stock action is shown.
[[nodiscard]] bool keeps_item(WebKitContextMenuAction action, LinkPlace link);

struct MenuEntry {
    WebKitContextMenuAction action = WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION;
    bool separator = false;
};

// For each entry of a menu, in order, whether it stays: the items keeps_item keeps, and a
// separator only where it stands between two kept items, so that taking items out never leaves
// a separator at either end or two in a row.
[[nodiscard]] std::vector<bool> kept_entries(std::span<const MenuEntry> entries, LinkPlace link);

}  // namespace kestrona::window::context_menu
