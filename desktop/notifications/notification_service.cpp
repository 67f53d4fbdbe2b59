#include "desktop/notifications/notification_service.h"

#include <string_view>

namespace kestrona::notifications {
namespace {

// The names GLib sends a notification to: the desktop's own service where it runs, else the
// freedesktop one.
constexpr std::array<const char*, 2> service_names{"org.gtk.Notifications", "org.freedesktop.Notifications"};

}  // namespace

NotificationServiceWatch::NotificationServiceWatch(GDBusConnection* bus)
    : cancellable_(glib::GObjectPtr<GCancellable>::adopt(g_cancellable_new())) {
    for (std::size_t i = 0; i < service_names.size(); ++i) {
        watches_[i] = g_bus_watch_name_on_connection(bus, service_names[i], G_BUS_NAME_WATCHER_FLAGS_NONE, appeared,
                                                     vanished, this, nullptr);
    }
    g_dbus_connection_call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "ListActivatableNames", nullptr, G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, -1,
                           cancellable_.get(), listed_activatable, this);
}

NotificationServiceWatch::~NotificationServiceWatch() {
    // No callback of the watches runs after this; the call's callback still runs, sees the
    // cancellation and leaves the watch alone.
    for (const guint watch : watches_) g_bus_unwatch_name(watch);
    g_cancellable_cancel(cancellable_.get());
}

bool NotificationServiceWatch::none() const {
    for (const auto& owned : owned_) {
        if (owned != false) return false;
    }
    return activatable_ == false;
}

void NotificationServiceWatch::appeared(GDBusConnection*, const gchar* name, const gchar*, gpointer self) {
    static_cast<NotificationServiceWatch*>(self)->owner_known(name, true);
}

void NotificationServiceWatch::vanished(GDBusConnection*, const gchar* name, gpointer self) {
    static_cast<NotificationServiceWatch*>(self)->owner_known(name, false);
}

void NotificationServiceWatch::owner_known(const gchar* name, bool owned) {
    for (std::size_t i = 0; i < service_names.size(); ++i) {
        if (std::string_view(name) == service_names[i]) owned_[i] = owned;
    }
}

void NotificationServiceWatch::listed_activatable(GObject* bus, GAsyncResult* result, gpointer self) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the watch is gone
    auto& watch = *static_cast<NotificationServiceWatch*>(self);
    // A bus that cannot list them says nothing against a service.
    if (reply == nullptr) {
        watch.activatable_ = true;
        return;
    }
    g_autofree const gchar** names = nullptr;
    g_variant_get(reply, "(^a&s)", &names);
    bool found = false;
    for (const gchar** name = names; name != nullptr && *name != nullptr; ++name) {
        for (const char* service : service_names) found = found || std::string_view(*name) == service;
    }
    watch.activatable_ = found;
}

}  // namespace kestrona::notifications
