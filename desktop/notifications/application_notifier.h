// The desktop's notifier: notifications go out as the running application's GNotification, so
// that the desktop files them under the application's launcher entry (its name and icon) and
// answers a click by activating the notification's action on the application. Where GNOME
// refuses one (an application id it knows no launcher entry of: a program run from its build
// folder, or started just before GNOME read its new entry), it goes to the freedesktop
// notification service instead, and a click on it there activates the same action.
//
// The notifier also watches the notification traffic of the whole process (notification_traffic.h):
// the web engine's own notifications, those of the page's service worker, are filed under the
// application too, and a click on one of them runs `other_click`.
#pragma once

#include "desktop/notifications/notifier.h"

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

namespace kestrona::notifications {

struct ApplicationNotifierOptions {
    std::string name;                   // the application's name as the user knows it
    std::function<void()> other_click;  // a click on a notification of the process sent by others
};

// For `application`, which must outlive the notifier; UI thread only. Starts watching the bus at
// once, so that showing a notification never waits on it.
[[nodiscard]] std::shared_ptr<Notifier> application_notifier(GApplication* application,
                                                             ApplicationNotifierOptions options);

}  // namespace kestrona::notifications
