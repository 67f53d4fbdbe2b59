// The page's notifications on the desktop: each `new Notification()` of the page becomes one
// desktop notification, a later one with the same tag replaces it, the page's close() takes it
// away, and so does leaving or reloading the page that showed it. A click on it reaches the page's
// onclick and brings the window to the front. What notifications say is never logged.
#pragma once

#include "desktop/notifications/notifier.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

namespace kestrona::window::notifications {

// The application action a click on a page's notification activates; its target is the
// notification's id on the desktop.
inline constexpr const char* click_action_name = "page-notification-clicked";

struct PageNotificationDesktop {
    std::shared_ptr<kestrona::notifications::Notifier> notifier;
    GActionMap* actions = nullptr;       // gets the click action: the application, which outlives the view
    std::function<void()> raise_window;  // brings the view's window to the front
};

// For the one web view of the application's window, for as long as the view lives.
void show_page_notifications(WebKitWebView* view, PageNotificationDesktop desktop);

}  // namespace kestrona::window::notifications
