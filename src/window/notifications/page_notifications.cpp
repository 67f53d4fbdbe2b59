#include "src/window/notifications/page_notifications.h"

#include "platform/glib/gobject_ptr.h"
#include "src/instance/window_raise.h"
#include "src/notifications/desktop_notification.h"
#include "src/notifications/notification_service.h"

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrona::window::notifications {
namespace {

using kestrona::notifications::DesktopNotification;
using kestrona::notifications::NotificationServiceWatch;
using kestrona::notifications::show_on_desktop;
using kestrona::notifications::withdraw_from_desktop;

constexpr const char* click_action_name = "page-notification-clicked";

// A notification the desktop shows for the page, and the page's handle on it.
struct Shown {
    glib::GObjectPtr<WebKitNotification> notification;
    gulong closed_handler = 0;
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
        }
    }

    ~PageNotifications() {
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
        forget(desktop.id);
        Shown entry{.notification = glib::GObjectPtr<WebKitNotification>::retain(notification), .closed_handler = 0};
        entry.closed_handler = g_signal_connect(notification, "closed", G_CALLBACK(on_closed), this);
        shown_.insert_or_assign(desktop.id, std::move(entry));
    }

    // The page that showed them is gone: so are they.
    void withdraw_all() {
        while (!shown_.empty()) {
            const std::string id = shown_.begin()->first;
            withdraw_from_desktop(application_, id);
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
            withdraw_from_desktop(self.application_, *id);
            self.forget(*id);
        }
    }

    static void on_click(GSimpleAction*, GVariant* target, gpointer data) {
        auto& self = *static_cast<PageNotifications*>(data);
        const auto found = self.shown_.find(g_variant_get_string(target, nullptr));
        // The user clicked the window's notification: the window comes to the front even when
        // the page has closed the notification since.
        instance::raise_window_for_desktop_click(self.window_);
        if (found == self.shown_.end()) return;
        // The page may close the notification from its onclick, which ends the entry.
        const auto notification = found->second.notification;
        webkit_notification_clicked(notification.get());
    }

    GApplication* application_;
    GtkWindow* window_;
    glib::GObjectPtr<GSimpleAction> click_;
    std::map<std::string, Shown> shown_;
    std::unique_ptr<NotificationServiceWatch> service_;  // none without a session bus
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
