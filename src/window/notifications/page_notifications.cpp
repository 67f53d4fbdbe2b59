#include "src/window/notifications/page_notifications.h"

#include "platform/glib/gobject_ptr.h"
#include "platform/i18n/i18n.h"
#include "src/instance/window_raise.h"
#include "src/notifications/desktop_notification.h"
#include "src/notifications/notification_service.h"
#include "src/notifications/notification_traffic.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrona::window::notifications {
namespace {

using kestrona::notifications::DesktopNotification;
using kestrona::notifications::NotificationServiceWatch;
using kestrona::notifications::NotificationTraffic;
using kestrona::notifications::show_on_desktop;
using kestrona::notifications::withdraw_from_desktop;

constexpr const char* click_action_name = "page-notification-clicked";
constexpr const char* freedesktop_name = "org.freedesktop.Notifications";
constexpr const char* freedesktop_path = "/org/freedesktop/Notifications";

// A notification the desktop shows for the page, and the page's handle on it.
struct Shown {
    glib::GObjectPtr<WebKitNotification> notification;
    gulong closed_handler = 0;
    DesktopNotification desktop;
    // Its id at the freedesktop service, where it went after the desktop refused the
    // GNotification.
    std::optional<std::uint32_t> freedesktop_id;
};

class PageNotifications {
public:
    PageNotifications(GtkApplication* application, GtkWindow* window)
        : application_(G_APPLICATION(application)), window_(window) {
        click_ = glib::GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(click_action_name, G_VARIANT_TYPE_STRING));
        g_signal_connect(click_.get(), "activate", G_CALLBACK(on_click), this);
        g_action_map_add_action(G_ACTION_MAP(application_), G_ACTION(click_.get()));
        if (GDBusConnection* bus = g_application_get_dbus_connection(application_)) {
            service_ = std::make_unique<NotificationServiceWatch>(bus);
            watch_traffic(bus);
        }
    }

    ~PageNotifications() {
        g_cancellable_cancel(cancellable_.get());
        withdraw_all();
        g_signal_handlers_disconnect_by_data(click_.get(), this);
        g_action_map_remove_action(G_ACTION_MAP(application_), click_action_name);
    }

    PageNotifications(const PageNotifications&) = delete;
    PageNotifications& operator=(const PageNotifications&) = delete;

    void show(WebKitNotification* notification) {
        DesktopNotification desktop{.id = desktop_id(notification),
                                    .title = text_or_empty(webkit_notification_get_title(notification)),
                                    .body = text_or_empty(webkit_notification_get_body(notification)),
                                    .click_action = std::string("app.") + click_action_name};
        // Sent where no service could take it, it would vanish without a word to the page.
        auto sent = service_ && service_->none()
                        ? std::expected<void, std::string>(std::unexpected("the session bus has no notification service"))
                        : show_on_desktop(application_, desktop);
        if (!sent) {
            std::fprintf(stderr, "Kestrona: a notification of the page was not shown: %s\n", sent.error().c_str());
            // The page learns that its notification is gone rather than waiting for it.
            webkit_notification_close(notification);
            return;
        }
        // A replaced notification that went to the freedesktop service is replaced there too.
        const auto found = shown_.find(desktop.id);
        const auto freedesktop_id = found != shown_.end() ? found->second.freedesktop_id : std::nullopt;
        forget(desktop.id);
        Shown entry{.notification = glib::GObjectPtr<WebKitNotification>::retain(notification),
                    .closed_handler = 0,
                    .desktop = desktop,
                    .freedesktop_id = freedesktop_id};
        entry.closed_handler = g_signal_connect(notification, "closed", G_CALLBACK(on_closed), this);
        shown_.insert_or_assign(desktop.id, std::move(entry));
    }

    // The page that showed them is gone: so are they.
    void withdraw_all() {
        while (!shown_.empty()) {
            const std::string id = shown_.begin()->first;
            withdraw(id);
            forget(id);
        }
    }

private:
    static std::string text_or_empty(const char* text) { return text ? text : ""; }

    // One desktop notification per tag, so that the same tag replaces; untagged ones each their own.
    static std::string desktop_id(WebKitNotification* notification) {
        const char* tag = webkit_notification_get_tag(notification);
        if (tag != nullptr && *tag != '\0') return std::string("page-tag-") + tag;
        return "page-" + std::to_string(webkit_notification_get_id(notification));
    }

    void forget(const std::string& id) {
        const auto found = shown_.find(id);
        if (found == shown_.end()) return;
        g_signal_handler_disconnect(found->second.notification.get(), found->second.closed_handler);
        shown_.erase(found);
    }

    std::optional<std::string> id_of(WebKitNotification* notification) const {
        for (const auto& [id, entry] : shown_) {
            if (entry.notification.get() == notification) return id;
        }
        return std::nullopt;
    }

    static void on_closed(WebKitNotification* notification, gpointer data) {
        auto& self = *static_cast<PageNotifications*>(data);
        if (const auto id = self.id_of(notification)) {
            self.withdraw(*id);
            self.forget(*id);
        }
    }

    static void on_click(GSimpleAction*, GVariant* target, gpointer data) {
        static_cast<PageNotifications*>(data)->clicked(g_variant_get_string(target, nullptr));
    }

    void clicked(const std::string& id) {
        // The user clicked the window's notification: the window comes to the front even when
        // the page has closed the notification since.
        instance::raise_window_for_desktop_click(window_);
        const auto found = shown_.find(id);
        if (found == shown_.end()) return;
        // The page may close the notification from its onclick, which ends the entry.
        const auto notification = found->second.notification;
        webkit_notification_clicked(notification.get());
    }

    void withdraw(const std::string& id) {
        withdraw_from_desktop(application_, id);
        const auto found = shown_.find(id);
        GDBusConnection* bus = g_application_get_dbus_connection(application_);
        if (found == shown_.end() || !found->second.freedesktop_id || bus == nullptr) return;
        g_dbus_connection_call(bus, freedesktop_name, freedesktop_path, freedesktop_name, "CloseNotification",
                               g_variant_new("(u)", *found->second.freedesktop_id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                               -1, nullptr, nullptr, nullptr);
    }

    // Every notification this process sends to the desktop, the engine's for the page's service
    // worker too, is filed under the application, and a click on one brings the window to the
    // front; the worker hears the click from the engine.
    void watch_traffic(GDBusConnection* bus) {
        const char* app_id = g_application_get_application_id(application_);
        if (app_id == nullptr) return;
        const char* title = gtk_window_get_title(window_);
        traffic_ = std::make_unique<NotificationTraffic>(
            bus, kestrona::notifications::ApplicationIdentity{.app_id = app_id, .name = title ? title : app_id},
            kestrona::notifications::TrafficHandlers{
                .clicked = [this](std::uint32_t freedesktop_id) { clicked_at_freedesktop(freedesktop_id); },
                .refused = [this](const std::string& id) { send_to_freedesktop(id); }});
    }

    void clicked_at_freedesktop(std::uint32_t freedesktop_id) {
        for (const auto& [id, entry] : shown_) {
            if (entry.freedesktop_id == freedesktop_id) {
                clicked(std::string(id));
                return;
            }
        }
        instance::raise_window_for_desktop_click(window_);
    }

    // GNOME refuses a GNotification from an application id it knows no launcher entry of (a
    // program run from its build folder, or started just before GNOME read its new entry): the
    // notification goes to the freedesktop service instead, which files it under the window's
    // program, and where that fails the page hears it closed.
    void send_to_freedesktop(const std::string& id) {
        const auto found = shown_.find(id);
        GDBusConnection* bus = g_application_get_dbus_connection(application_);
        if (found == shown_.end() || bus == nullptr) return;
        std::fprintf(stderr, "Kestrona: the desktop refused a notification of the page; it goes to %s instead\n",
                     freedesktop_name);
        const auto& desktop = found->second.desktop;
        // TRANSLATORS: the label of the click on a page's notification, which brings Kestrona's
        // window to the front; desktops that show the click as a button show this.
        const char* actions[] = {"default", C_("notification", "Open"), nullptr};
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        auto* pending = new PendingSend{this, id};
        g_dbus_connection_call(bus, freedesktop_name, freedesktop_path, freedesktop_name, "Notify",
                               g_variant_new("(susss^as@a{sv}i)", "", found->second.freedesktop_id.value_or(0), "",
                                             desktop.title.c_str(), desktop.body.c_str(), actions,
                                             g_variant_builder_end(&hints), -1),
                               G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
                               on_sent_to_freedesktop, pending);
    }

    struct PendingSend {
        PageNotifications* self;
        std::string id;
    };

    static void on_sent_to_freedesktop(GObject* bus, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<PendingSend> pending(static_cast<PendingSend*>(data));
        g_autoptr(GError) error = nullptr;
        g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // the page's view is gone
        auto& self = *pending->self;
        const auto found = self.shown_.find(pending->id);
        if (found == self.shown_.end()) return;  // closed meanwhile; the service closes it by its id
        if (reply == nullptr) {
            std::fprintf(stderr, "Kestrona: a notification of the page was not shown: %s\n", error->message);
            const auto notification = found->second.notification;
            webkit_notification_close(notification.get());
            return;
        }
        guint32 freedesktop_id = 0;
        g_variant_get(reply, "(u)", &freedesktop_id);
        found->second.freedesktop_id = freedesktop_id;
    }

    GApplication* application_;
    GtkWindow* window_;
    glib::GObjectPtr<GSimpleAction> click_;
    std::map<std::string, Shown> shown_;
    std::unique_ptr<NotificationServiceWatch> service_;  // none without a session bus
    std::unique_ptr<NotificationTraffic> traffic_;        // likewise
    glib::GObjectPtr<GCancellable> cancellable_ = glib::GObjectPtr<GCancellable>::adopt(g_cancellable_new());
};

gboolean on_show_notification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
    static_cast<PageNotifications*>(data)->show(notification);
    return TRUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    // Committed: the page that showed the notifications has been replaced (left or reloaded).
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<PageNotifications*>(data)->withdraw_all();
}

}  // namespace

void show_page_notifications(GtkApplication* application, GtkWindow* window, WebKitWebView* view) {
    auto* notifications = new PageNotifications(application, window);
    g_object_set_data_full(G_OBJECT(view), "kestrona-page-notifications", notifications,
                           +[](gpointer data) { delete static_cast<PageNotifications*>(data); });
    g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), notifications);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), notifications);
}

}  // namespace kestrona::window::notifications
