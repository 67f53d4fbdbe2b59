// Whether the session bus has a notification service a notification could go to: the desktop's
// own (org.gtk.Notifications) or the freedesktop one, running or started on demand. The bus is
// watched from the start, never asked while a notification waits, so that showing one never
// waits on the bus; until the bus has answered, a service is taken to be there.
#pragma once

#include <gio/gio.h>

#include <array>
#include <optional>

#include "platform/glib/gobject_ptr.h"

namespace kestrona::notifications {

class NotificationServiceWatch {
public:
    explicit NotificationServiceWatch(GDBusConnection* bus);
    ~NotificationServiceWatch();

    NotificationServiceWatch(const NotificationServiceWatch&) = delete;
    NotificationServiceWatch& operator=(const NotificationServiceWatch&) = delete;

    // True only once the bus has said that no notification service runs and none can be started.
    [[nodiscard]] bool none() const;

private:
    static void appeared(GDBusConnection*, const gchar* name, const gchar*, gpointer self);
    static void vanished(GDBusConnection*, const gchar* name, gpointer self);
    static void listed_activatable(GObject* bus, GAsyncResult* result, gpointer self);
    void owner_known(const gchar* name, bool owned);

    std::array<guint, 2> watches_{};
    std::array<std::optional<bool>, 2> owned_;  // per service name, once the bus has answered
    std::optional<bool> activatable_;           // whether either name can be started on demand
    glib::GObjectPtr<GCancellable> cancellable_;
};

}  // namespace kestrona::notifications
