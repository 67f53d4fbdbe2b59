// The page's unread count on the desktop's launcher (desktop/launcher/launcher.h): the
// application host's pages get the Badging API, and the count at the start of a page title shows
// where the page sets no badge. Only the application host's top document counts; the window's own
// title stays the application's name.
#pragma once

#include "desktop/launcher/launcher.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string_view>

namespace kestrona::window::badge {

// For the one web view of the application's window, for as long as the view lives.
void show_unread_count(WebKitWebView* view, std::shared_ptr<launcher::Launcher> launcher, std::string_view app_host);

}  // namespace kestrona::window::badge
