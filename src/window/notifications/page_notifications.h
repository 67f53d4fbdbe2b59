// The page's notifications on the desktop: each `new Notification()` of the page becomes one
// desktop notification, a later one with the same tag replaces it, the page's close() takes it
// away, and so does leaving or reloading the page that showed it. A click on it reaches the page's
// onclick and brings the window to the front. What notifications say is never logged.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kestrona::window::notifications {

// For the one web view of `window`, for as long as the view lives.
void show_page_notifications(GtkApplication* application, GtkWindow* window, WebKitWebView* view);

}  // namespace kestrona::window::notifications
