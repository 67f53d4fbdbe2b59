/*
 * Sends the application's notifications through GApplication and keeps each one in a map by id, so
 * that it can be sent again, clicked or withdrawn later. show() returns once a notification is
 * handed over; a refusal comes back afterwards through the traffic watch, which leads to
 * send_to_freedesktop() and, when the service replies, to on_sent_to_freedesktop(). The id in that
 * reply is what later clicks and withdrawals are matched by. The map has no lock, because calls,
 * reports and replies all run on the UI thread's loop. The factory at the end has to make the
 * object before it starts the watches.
 */
#include "desktop/notifications/application_notifier.h"

#include "desktop/notifications/notification_service.h"
#include "desktop/notifications/notification_traffic.h"
#include "platform/glib/gobject_ptr.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace kestrona::notifications {
namespace {

// Serves as both the bus name and the interface name in the calls below.
constexpr const char* freedesktop_name = "org.freedesktop.Notifications";
constexpr const char* freedesktop_path = "/org/freedesktop/Notifications";
constexpr std::string_view app_prefix = "app.";

// Returns a new floating GVariant for the receiving GLib call to take over, so each use needs a
// fresh one. The action must expect the matching parameter type: "s" for text, "u" for a number.
GVariant* target_value(const NotificationAction& action) {
    if (const auto* text = std::get_if<std::string>(&action.target)) return g_variant_new_string(text->c_str());
    return g_variant_new_uint32(std::get<std::uint32_t>(action.target));
}

glib::GObjectPtr<GNotification> as_gnotification(const DesktopNotification& notification) {
    auto sent = glib::GObjectPtr<GNotification>::adopt(g_notification_new(notification.title.c_str()));
    if (!notification.body.empty()) g_notification_set_body(sent.get(), notification.body.c_str());
    if (!notification.category.empty()) g_notification_set_category(sent.get(), notification.category.c_str());
    for (const auto& button : notification.buttons) {
        g_notification_add_button_with_target_value(sent.get(), button.label.c_str(), button.action.name.c_str(),
                                                    target_value(button.action));
    }
    if (notification.click) {
        g_notification_set_default_action_and_target_value(sent.get(), notification.click->name.c_str(),
                                                           target_value(*notification.click));
    }
    return sent;
}

// A notification the notifier has sent, as long as it is on the desktop.
struct Sent {
    DesktopNotification notification;
    // Runs at most once, when the freedesktop service fails as well. A withdrawal or a replacement
    // drops it without calling it.
    LostHandler lost;
    // Its id at the freedesktop service, where it went after GNOME refused the GNotification.
    std::optional<std::uint32_t> freedesktop_id;
};

class ApplicationNotifier final : public Notifier, public std::enable_shared_from_this<ApplicationNotifier> {
public:
    ApplicationNotifier(GApplication* application, ApplicationNotifierOptions options)
        : application_(glib::GObjectPtr<GApplication>::retain(application)), options_(std::move(options)) {}

    // Replies still due run their callback after this. It frees its Pending, finds the weak
    // pointer expired and touches nothing else.
    ~ApplicationNotifier() override { g_cancellable_cancel(cancellable_.get()); }

    ApplicationNotifier(const ApplicationNotifier&) = delete;
    ApplicationNotifier& operator=(const ApplicationNotifier&) = delete;

    // After construction: the traffic's reports reach the notifier through a weak pointer.
    void watch_bus() {
        // GIO gives the connection only for a registered application. Since this method runs once,
        // an application registered later leaves both watches unset for the notifier's whole life.
        GDBusConnection* bus = g_application_get_dbus_connection(application_.get());
        if (bus == nullptr) return;
        service_ = std::make_unique<NotificationServiceWatch>(bus);
        const char* app_id = g_application_get_application_id(application_.get());
        if (app_id == nullptr) return;
        // A shared pointer here would form a cycle: the notifier owns traffic_, which owns these
        // handlers, so neither would ever be destroyed.
        std::weak_ptr<ApplicationNotifier> self = weak_from_this();
        traffic_ = std::make_unique<NotificationTraffic>(
            bus, ApplicationIdentity{.app_id = app_id, .name = options_.name.empty() ? app_id : options_.name},
            TrafficHandlers{.clicked =
                                [self](std::uint32_t freedesktop_id) {
                                    if (const auto notifier = self.lock())
                                        notifier->clicked_at_freedesktop(freedesktop_id);
                                },
                            .refused =
                                [self](const std::string& id) {
                                    if (const auto notifier = self.lock()) notifier->send_to_freedesktop(id);
                                }});
    }

    // A missing watch, or one the bus has not answered yet, counts as a service being there; only
    // a definite "none" makes this false.
    [[nodiscard]] bool service_there() const override { return !unreachable() && !(service_ && service_->none()); }

    // Success means sent, not shown. On an error `lost` is neither stored nor called, so the
    // caller learns of the failure from the return value alone.
    std::expected<void, std::string> show(const DesktopNotification& notification, LostHandler lost) override {
        if (g_application_get_application_id(application_.get()) == nullptr) {
            return std::unexpected("the application has no id the desktop could file its notifications under");
        }
        if (g_application_get_dbus_connection(application_.get()) == nullptr) {
            return std::unexpected("there is no session bus to reach the desktop's notifications");
        }
        // Sent where no service could take it, it would vanish without a word.
        if (service_ && service_->none()) return std::unexpected("the session bus has no notification service");

        // A refusal is posted to this thread's loop, so it cannot be handled before the entry
        // below is in place for send_to_freedesktop() to find.
        g_application_send_notification(application_.get(), notification.id.c_str(),
                                        as_gnotification(notification).get());
        // A replaced notification that went to the freedesktop service is replaced there too.
        auto& entry = sent_[notification.id];
        entry.notification = notification;
        entry.lost = std::move(lost);
        return {};
    }

    void withdraw(const std::string& id) override {
        if (unreachable()) return;
        g_application_withdraw_notification(application_.get(), id.c_str());
        const auto found = sent_.find(id);
        if (found == sent_.end()) return;
        if (found->second.freedesktop_id) {
            // With no callback the call expects no reply, and without the cancellable it is not
            // stopped when the notifier is destroyed.
            g_dbus_connection_call(g_application_get_dbus_connection(application_.get()), freedesktop_name,
                                   freedesktop_path, freedesktop_name, "CloseNotification",
                                   g_variant_new("(u)", *found->second.freedesktop_id), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                   -1, nullptr, nullptr, nullptr);
        }
        sent_.erase(found);
    }

private:
    [[nodiscard]] bool unreachable() const {
        return g_application_get_application_id(application_.get()) == nullptr ||
               g_application_get_dbus_connection(application_.get()) == nullptr;
    }

    // The desktop activates a GNotification's action itself; the freedesktop service only says
    // which notification was clicked, so the notifier activates the action it carries.
    void clicked_at_freedesktop(std::uint32_t freedesktop_id) {
        for (const auto& [id, entry] : sent_) {
            // An entry without a freedesktop id compares unequal to every number, 0 included, so
            // notifications GNOME accepted are passed over.
            if (entry.freedesktop_id != freedesktop_id) continue;
            // A copy, because the action's handler may call show() or withdraw() and change the
            // entry. The return after the activation likewise keeps the loop from going on over a
            // changed map.
            const auto click = entry.notification.click;
            // The action group knows its actions without the prefix: "app.open" is activated as
            // "open".
            if (click && click->name.starts_with(app_prefix)) {
                g_action_group_activate_action(G_ACTION_GROUP(application_.get()),
                                               click->name.substr(app_prefix.size()).c_str(), target_value(*click));
            } else {
                g_application_activate(application_.get());
            }
            return;
        }
        // No entry has this id, so the notification came from another part of the process.
        if (options_.other_click) options_.other_click();
    }

    // The freedesktop service files the notification under the process's program (the traffic
    // watch names the application); where that fails too, whoever showed it hears it lost.
    void send_to_freedesktop(const std::string& id) {
        const auto found = sent_.find(id);
        GDBusConnection* bus = g_application_get_dbus_connection(application_.get());
        if (found == sent_.end() || bus == nullptr) return;
        std::fprintf(stderr, "Kestrona: the desktop refused a notification; it goes to %s instead\n", freedesktop_name);
        const auto& notification = found->second.notification;
        // The list holds pairs of action key and label, ended by null. The traffic watch reports
        // only "default" as a click; the notification's own buttons are not passed on.
        const char* actions[] = {"default", notification.click_label.c_str(), nullptr};
        // A null in the first place makes the list empty, so the service is offered no action.
        if (!notification.click) actions[0] = nullptr;
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        if (!notification.category.empty()) {
            g_variant_builder_add(&hints, "{sv}", "category", g_variant_new_string(notification.category.c_str()));
        }
        // Owned by the callback, which GDBus runs once even for a cancelled call. It carries the
        // id rather than a map iterator, since the entry may be erased before the reply.
        auto* pending = new Pending{weak_from_this(), id};
        // The second argument names the notification to replace, 0 meaning a new one. If "sync"
        // was given 7 here and is shown and refused again, its entry still holds 7, and the new
        // text takes the old one's place.
        g_dbus_connection_call(bus, freedesktop_name, freedesktop_path, freedesktop_name, "Notify",
                               g_variant_new("(susss^as@a{sv}i)", "", found->second.freedesktop_id.value_or(0), "",
                                             notification.title.c_str(), notification.body.c_str(), actions,
                                             g_variant_builder_end(&hints), -1),
                               G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(),
                               on_sent_to_freedesktop, pending);
    }

    struct Pending {
        std::weak_ptr<ApplicationNotifier> notifier;
        std::string id;
    };

    static void on_sent_to_freedesktop(GObject* bus, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        g_autoptr(GError) error = nullptr;
        g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
        const auto self = pending->notifier.lock();
        if (self == nullptr || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
        const auto found = self->sent_.find(pending->id);
        if (found == self->sent_.end()) return;  // withdrawn meanwhile; the service closes it by its id
        if (reply == nullptr) {
            std::fprintf(stderr, "Kestrona: a notification was not shown: %s\n", error->message);
            // Moved out and the entry erased before the call, since the handler may show the same
            // id again or withdraw it, which would otherwise disturb the entry in use.
            const LostHandler lost = std::move(found->second.lost);
            self->sent_.erase(found);
            if (lost) lost();
            return;
        }
        guint32 freedesktop_id = 0;
        g_variant_get(reply, "(u)", &freedesktop_id);
        // From here on a click can be matched to this entry, and withdraw() can close it at the
        // service.
        found->second.freedesktop_id = freedesktop_id;
    }

    glib::GObjectPtr<GApplication> application_;
    ApplicationNotifierOptions options_;
    // Keyed by DesktopNotification::id. Entries go on withdrawal or when the freedesktop service
    // fails too; a replacement overwrites the entry in place and keeps its freedesktop id.
    std::map<std::string, Sent> sent_;
    std::unique_ptr<NotificationServiceWatch> service_;  // none without a session bus
    std::unique_ptr<NotificationTraffic> traffic_;       // none without a bus or an application id
    // Shared by all Notify calls, so it is cancelled only in the destructor: once cancelled, it
    // would fail each later call too.
    glib::GObjectPtr<GCancellable> cancellable_ = glib::GObjectPtr<GCancellable>::adopt(g_cancellable_new());
};

}  // namespace

std::shared_ptr<Notifier> application_notifier(GApplication* application, ApplicationNotifierOptions options) {
    auto notifier = std::make_shared<ApplicationNotifier>(application, std::move(options));
    // Inside the constructor weak_from_this() would still be empty, and every click and refusal
    // would be dropped.
    notifier->watch_bus();
    return notifier;
}

}  // namespace kestrona::notifications
