// A notification on the desktop, filed under the application's launcher entry (its name and icon):
// sent as the running application's GNotification, which the desktop ties to the application id.
// Sending never waits for the notification server; the desktop answers a click by activating
// the notification's action on the application.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <string>
#include <string_view>

namespace kestrona::notifications {

struct DesktopNotification {
    std::string id;  // a later notification with the same id replaces this one
    std::string title;
    std::string body;
    std::string click_action;  // "app.NAME", activated with `id` as its target
};

// An error, and nothing sent, when no desktop can be reached: no session bus, or an application
// without an id, which the desktop could not tie to a launcher.
[[nodiscard]] std::expected<void, std::string> show_on_desktop(GApplication* application,
                                                               const DesktopNotification& notification);

// Whether a notification sent as `application` can reach a desktop: it needs a session bus, and an
// application id the desktop can tie to a launcher entry.
[[nodiscard]] bool desktop_reachable(GApplication* application);

// Takes the notification of that id off the desktop; nothing when there is none.
void withdraw_from_desktop(GApplication* application, std::string_view id);

}  // namespace kestrona::notifications
