// How the shell puts a notification on the user's desktop: one function, so that everything that
// announces something (finished downloads, the page's own notifications) sends it the same way and
// can be tried with a recorder in its place.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

namespace kestrona::notifications {

// Shows `notification` under `id`; a later notification with the same id replaces it. The
// function takes its own reference when it keeps the notification.
using SendNotification = std::function<void(const std::string& id, GNotification* notification)>;

// Sends as the running application (GNotification through g_application_send_notification), so the
// desktop shows it under the application's name and icon and routes its actions back to the
// application's actions ("app.NAME"). Where no desktop can be reached (desktop_notification.h)
// there is nobody to show it to, and nothing is sent.
[[nodiscard]] SendNotification send_as_application(GApplication* application);

}  // namespace kestrona::notifications
