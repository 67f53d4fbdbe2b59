#include "src/window/notifications/page_notifications.h"

#include "platform/glib/gobject_ptr.h"
#include "platform/i18n/i18n.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace kestrona::window::notifications {
namespace {

using kestrona::notifications::DesktopNotification;

// A notification the desktop shows for the page, and the page's handle on it.
struct Shown {
    glib::GObjectPtr<WebKitNotification> notification;
    gulong closed_handler = 0;
};

class PageNotifications {
public:
    explicit PageNotifications(PageNotificationDesktop desktop) : desktop_(std::move(desktop)) {
        click_ = glib::GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(click_action_name, G_VARIANT_TYPE_STRING));
        g_signal_connect(click_.get(), "activate", G_CALLBACK(on_click), this);
        g_action_map_add_action(desktop_.actions, G_ACTION(click_.get()));
    }

    ~PageNotifications() {
        withdraw_all();
        g_signal_handlers_disconnect_by_data(click_.get(), this);
        g_action_map_remove_action(desktop_.actions, click_action_name);
    }

    PageNotifications(const PageNotifications&) = delete;
    PageNotifications& operator=(const PageNotifications&) = delete;

    void show(WebKitNotification* notification) {
        const std::string id = desktop_id(notification);
        // TRANSLATORS: the label of the click on a page's notification, which brings Kestrona's
        // window to the front; desktops that show the click as a button show this.
        std::string click_label = C_("notification", "Open");
        const DesktopNotification desktop{.id = id,
                                          .title = text_or_empty(webkit_notification_get_title(notification)),
                                          .body = text_or_empty(webkit_notification_get_body(notification)),
                                          .category = {},
                                          .click = {{.name = std::string("app.") + click_action_name, .target = id}},
                                          .click_label = std::move(click_label),
                                          .buttons = {}};
        const auto sent = desktop_.notifier->show(desktop, [this, id] { lost(id); });
        if (!sent) {
            std::fprintf(stderr, "Kestrona: a notification of the page was not shown: %s\n", sent.error().c_str());
            // The page learns that its notification is gone rather than waiting for it.
            webkit_notification_close(notification);
            return;
        }
        forget(id);  // the one it replaces
        Shown entry{.notification = glib::GObjectPtr<WebKitNotification>::retain(notification), .closed_handler = 0};
        entry.closed_handler = g_signal_connect(notification, "closed", G_CALLBACK(on_closed), this);
        shown_.insert_or_assign(id, std::move(entry));
    }

    // The page that showed them is gone: so are they.
    void withdraw_all() {
        while (!shown_.empty()) {
            const std::string id = shown_.begin()->first;
            desktop_.notifier->withdraw(id);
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

    [[nodiscard]] std::optional<std::string> id_of(WebKitNotification* notification) const {
        for (const auto& [id, entry] : shown_) {
            if (entry.notification.get() == notification) return id;
        }
        return std::nullopt;
    }

    static void on_closed(WebKitNotification* notification, gpointer data) {
        auto& self = *static_cast<PageNotifications*>(data);
        if (const auto id = self.id_of(notification)) {
            self.desktop_.notifier->withdraw(*id);
            self.forget(*id);
        }
    }

    // The desktop turned it down after all: the page hears it closed.
    void lost(const std::string& id) {
        const auto found = shown_.find(id);
        if (found == shown_.end()) return;
        const auto notification = found->second.notification;
        forget(id);
        webkit_notification_close(notification.get());
    }

    static void on_click(GSimpleAction*, GVariant* target, gpointer data) {
        static_cast<PageNotifications*>(data)->clicked(g_variant_get_string(target, nullptr));
    }

    void clicked(const std::string& id) {
        // The user clicked the window's notification: the window comes to the front even when
        // the page has closed the notification since.
        if (desktop_.raise_window) desktop_.raise_window();
        const auto found = shown_.find(id);
        if (found == shown_.end()) return;
        // The page may close the notification from its onclick, which ends the entry.
        const auto notification = found->second.notification;
        webkit_notification_clicked(notification.get());
    }

    PageNotificationDesktop desktop_;
    glib::GObjectPtr<GSimpleAction> click_;
    std::map<std::string, Shown> shown_;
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

void show_page_notifications(WebKitWebView* view, PageNotificationDesktop desktop) {
    auto* notifications = new PageNotifications(std::move(desktop));
    g_object_set_data_full(G_OBJECT(view), "kestrona-page-notifications", notifications,
                           +[](gpointer data) { delete static_cast<PageNotifications*>(data); });
    g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), notifications);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), notifications);
}

}  // namespace kestrona::window::notifications
