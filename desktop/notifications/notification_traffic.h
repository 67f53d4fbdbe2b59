// The notifications this process sends to the desktop over the session bus, and the desktop's
// answers to them, seen on the process's own bus connection. Two kinds of them pass the shell's
// own notification code by:
//  - The web engine shows the notifications of the page's service worker itself, straight to
//    org.freedesktop.Notifications on the same connection, under the program's name and without
//    the launcher's icon, and hears the click itself (it runs the worker's notificationclick);
//    nothing in the engine's interface tells the shell about either.
//  - GLib sends a GNotification to GNOME's org.gtk.Notifications asking for no answer, so when
//    GNOME refuses it (an application id it has no launcher entry for) nobody hears of it.
// A filter on the connection sees every message the process sends and receives. It files every
// freedesktop notification of this process under the application (its launcher's name, icon and
// entry), keeps the ids the desktop gave them, reports a click on one (its default action), and
// asks GNOME for an answer to each GNotification and reports a refusal. The engine gives the
// freedesktop service 20 ms to tell its capabilities at the first notification and shows none for
// the rest of the program's life when it answers later; the watch asks the service itself when it
// starts (which also starts a service the bus starts on demand) and answers the engine's question
// with that answer at once. The filter runs on GDBus's own thread; what it reports reaches the
// handlers on the thread that made the watch.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kestrona::notifications {

// With G_MESSAGES_DEBUG naming it (or "all"), every freedesktop notification of the process the
// service has shown is written as one debug line, "shown ID", once its id reaches the process;
// what the notification says is never written.
inline constexpr const char* traffic_trace_domain = "kestrona-notification-traffic";

struct ApplicationIdentity {
    std::string app_id;  // the launcher entry's name without ".desktop", also the icon's name
    std::string name;    // the launcher's name, as the user knows the application
};

struct TrafficHandlers {
    // The user clicked (the default action of) the freedesktop notification `id` this process sent.
    std::function<void(std::uint32_t id)> clicked;
    // The desktop refused the GNotification sent under `id` (g_application_send_notification's id).
    std::function<void(const std::string& id)> refused;
};

// A freedesktop Notify call, filed under `identity`: the application's name, its launcher's icon
// when the call names none, and its launcher entry as the "desktop-entry" hint when the call gives
// none. Nothing (nullptr) when `call` is not a Notify call or already says all of that.
[[nodiscard]] GDBusMessage* file_under_application(GDBusMessage* call, const ApplicationIdentity& identity);

class NotificationTraffic {
public:
    NotificationTraffic(GDBusConnection* bus, ApplicationIdentity identity, TrafficHandlers handlers);
    ~NotificationTraffic();

    NotificationTraffic(const NotificationTraffic&) = delete;
    NotificationTraffic& operator=(const NotificationTraffic&) = delete;

    struct State;

private:
    GDBusConnection* bus_;  // a reference of our own
    guint filter_ = 0;
    std::shared_ptr<State> state_;
};

}  // namespace kestrona::notifications
