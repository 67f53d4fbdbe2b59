#include "desktop/notifications/notification_traffic.h"

#include "platform/glib/thread_handover.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

namespace kestrona::notifications {
namespace {

constexpr const char* freedesktop_interface = "org.freedesktop.Notifications";
constexpr const char* gtk_interface = "org.gtk.Notifications";
constexpr const char* notify_signature = "susssasa{sv}i";

bool is(const char* value, std::string_view expected) { return value != nullptr && expected == value; }

bool is_call(GDBusMessage* message, std::string_view interface, std::string_view member) {
    return g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL &&
           is(g_dbus_message_get_interface(message), interface) && is(g_dbus_message_get_member(message), member);
}

bool is_signal(GDBusMessage* message, std::string_view interface, std::string_view member, std::string_view signature) {
    return g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_SIGNAL &&
           is(g_dbus_message_get_interface(message), interface) && is(g_dbus_message_get_member(message), member) &&
           is(g_dbus_message_get_signature(message), signature);
}

}  // namespace

GDBusMessage* file_under_application(GDBusMessage* call, const ApplicationIdentity& identity) {
    if (!is_call(call, freedesktop_interface, "Notify") || !is(g_dbus_message_get_signature(call), notify_signature)) {
        return nullptr;
    }
    GVariant* body = g_dbus_message_get_body(call);
    const gchar* app_name = nullptr;
    guint32 replaces = 0;
    const gchar* icon = nullptr;
    const gchar* summary = nullptr;
    const gchar* text = nullptr;
    g_autoptr(GVariant) actions = nullptr;
    g_autoptr(GVariant) hints = nullptr;
    gint32 timeout = -1;
    g_variant_get(body, "(&su&s&s&s@as@a{sv}i)", &app_name, &replaces, &icon, &summary, &text, &actions, &hints,
                  &timeout);
    g_autoptr(GVariant) entry = g_variant_lookup_value(hints, "desktop-entry", G_VARIANT_TYPE_STRING);
    const bool has_entry = entry != nullptr;
    if (identity.name == app_name && *icon != '\0' && has_entry) return nullptr;
    g_autoptr(GError) error = nullptr;
    GDBusMessage* filed = g_dbus_message_copy(call, &error);
    if (filed == nullptr) return nullptr;

    GVariantBuilder filed_hints;
    g_variant_builder_init(&filed_hints, G_VARIANT_TYPE("a{sv}"));
    GVariantIter iter;
    g_variant_iter_init(&iter, hints);
    const gchar* key = nullptr;
    GVariant* value = nullptr;
    while (g_variant_iter_loop(&iter, "{&sv}", &key, &value)) g_variant_builder_add(&filed_hints, "{sv}", key, value);
    if (!has_entry) {
        g_variant_builder_add(&filed_hints, "{sv}", "desktop-entry", g_variant_new_string(identity.app_id.c_str()));
    }
    g_dbus_message_set_body(filed, g_variant_new("(susss@as@a{sv}i)", identity.name.c_str(), replaces,
                                                 *icon != '\0' ? icon : identity.app_id.c_str(), summary, text, actions,
                                                 g_variant_builder_end(&filed_hints), timeout));
    return filed;
}

// What the filter knows, on GDBus's thread, and where its reports go, on the watch's thread.
struct NotificationTraffic::State {
    ApplicationIdentity identity;
    GMainContext* context = nullptr;  // a reference of our own

    std::mutex lock;                       // over what follows up to the handlers: the filter's thread and the watch's
    std::set<guint32> notify_calls;        // serials of this process's Notify calls
    std::map<guint32, std::string> shown;  // freedesktop id -> the service that gave it
    std::map<guint32, std::string> gtk_calls;  // serial of an AddNotification -> its id
    GVariant* capabilities = nullptr;          // the freedesktop service's answer to GetCapabilities, "(as)"

    // The watch's thread only; emptied when the watch ends.
    TrafficHandlers handlers;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        if (context != nullptr) g_main_context_unref(context);
        if (capabilities != nullptr) g_variant_unref(capabilities);
    }

    // From GDBus's worker thread to the loop of the thread that made the traffic watch.
    void post(std::function<void(TrafficHandlers&)> report, const std::shared_ptr<State>& self) {
        glib::run_on_context(context, [state = self, report = std::move(report)] { report(state->handlers); });
    }
};

namespace {

using Shared = std::shared_ptr<NotificationTraffic::State>;

GDBusMessage* sent(NotificationTraffic::State& state, GDBusConnection* bus, GDBusMessage* message) {
    if (is_call(message, freedesktop_interface, "GetCapabilities")) {
        // The engine asks the service at its first notification and gives it 20 ms; a service
        // that answers later (starting, or on a busy machine) costs every notification of the
        // page's worker until the program ends. Once the service has told this process, the
        // question goes to the process itself, and the filter answers it with what the service
        // said (answered_for_service() below).
        const gchar* self = g_dbus_connection_get_unique_name(bus);
        {
            const std::lock_guard guard(state.lock);
            if (state.capabilities == nullptr || self == nullptr) return message;
        }
        g_autoptr(GError) error = nullptr;
        GDBusMessage* asking_self = g_dbus_message_copy(message, &error);
        if (asking_self == nullptr) return message;
        g_dbus_message_set_destination(asking_self, self);
        g_object_unref(message);
        return asking_self;
    }
    if (is_call(message, freedesktop_interface, "Notify")) {
        GDBusMessage* filed = file_under_application(message, state.identity);
        const std::lock_guard guard(state.lock);
        state.notify_calls.insert(g_dbus_message_get_serial(message));
        if (filed == nullptr) return message;
        g_object_unref(message);
        return filed;
    }
    if (is_call(message, gtk_interface, "AddNotification") && is(g_dbus_message_get_signature(message), "ssa{sv}")) {
        const gchar* id = nullptr;
        g_variant_get_child(g_dbus_message_get_body(message), 1, "&s", &id);
        {
            const std::lock_guard guard(state.lock);
            state.gtk_calls.insert_or_assign(g_dbus_message_get_serial(message), id);
        }
        if ((g_dbus_message_get_flags(message) & G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED) == 0) return message;
        // Asked for an answer, GNOME says when it refuses; the connection drops the answer
        // nobody else waits for, after this filter has read it.
        g_autoptr(GError) error = nullptr;
        GDBusMessage* asking = g_dbus_message_copy(message, &error);
        if (asking == nullptr) return message;
        g_dbus_message_set_flags(asking, static_cast<GDBusMessageFlags>(g_dbus_message_get_flags(message) &
                                                                        ~G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED));
        g_object_unref(message);
        return asking;
    }
    return message;
}

// The engine's question about the service's capabilities, sent to this process (sent() above):
// answered at once from the service's own answer, and kept from the process's objects.
bool answered_for_service(NotificationTraffic::State& state, GDBusConnection* bus, GDBusMessage* message) {
    const gchar* self = g_dbus_connection_get_unique_name(bus);
    if (!is_call(message, freedesktop_interface, "GetCapabilities") || self == nullptr ||
        !is(g_dbus_message_get_sender(message), self)) {
        return false;
    }
    g_autoptr(GDBusMessage) reply = g_dbus_message_new_method_reply(message);
    {
        const std::lock_guard guard(state.lock);
        if (state.capabilities == nullptr) return false;
        g_dbus_message_set_body(reply, state.capabilities);
    }
    g_dbus_connection_send_message(bus, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    return true;
}

// The trace line of a notification the service has shown, written on the watch's loop once what
// already waits there has run, the engine's own handling of the same answer among it: whoever
// reads the line knows that the engine has the notification's id too. Low priority, twice: the
// engine's handler is queued just after this filter returns, at the default priority.
void trace_shown(const Shared& shared, guint32 id) {
    if (g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, traffic_trace_domain)) return;
    glib::run_on_context(
        shared->context,
        [shared, id] {
            glib::run_on_context(
                shared->context, [id] { g_log(traffic_trace_domain, G_LOG_LEVEL_DEBUG, "shown %u", id); },
                G_PRIORITY_LOW);
        },
        G_PRIORITY_LOW);
}

void received(NotificationTraffic::State& state, const Shared& shared, GDBusMessage* message) {
    const auto type = g_dbus_message_get_message_type(message);
    if (type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR) {
        const guint32 serial = g_dbus_message_get_reply_serial(message);
        const std::lock_guard guard(state.lock);
        if (state.notify_calls.erase(serial) != 0 && type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN &&
            is(g_dbus_message_get_signature(message), "u")) {
            guint32 id = 0;
            g_variant_get(g_dbus_message_get_body(message), "(u)", &id);
            const gchar* sender = g_dbus_message_get_sender(message);
            state.shown.insert_or_assign(id, sender ? sender : "");
            trace_shown(shared, id);
        }
        const auto call = state.gtk_calls.find(serial);
        if (call == state.gtk_calls.end()) return;
        if (type == G_DBUS_MESSAGE_TYPE_ERROR) {
            state.post(
                [id = call->second](TrafficHandlers& handlers) {
                    if (handlers.refused) handlers.refused(id);
                },
                shared);
        }
        state.gtk_calls.erase(call);
        return;
    }
    if (is_signal(message, freedesktop_interface, "ActionInvoked", "us")) {
        guint32 id = 0;
        const gchar* action = nullptr;
        g_variant_get(g_dbus_message_get_body(message), "(u&s)", &id, &action);
        const std::lock_guard guard(state.lock);
        const auto shown = state.shown.find(id);
        // Only from the service that showed it: another program on the bus cannot pose as a click.
        if (shown == state.shown.end() || !is(g_dbus_message_get_sender(message), shown->second) ||
            !is(action, "default")) {
            return;
        }
        state.post(
            [id](TrafficHandlers& handlers) {
                if (handlers.clicked) handlers.clicked(id);
            },
            shared);
        return;
    }
    if (is_signal(message, freedesktop_interface, "NotificationClosed", "uu")) {
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(g_dbus_message_get_body(message), "(uu)", &id, &reason);
        const std::lock_guard guard(state.lock);
        const auto shown = state.shown.find(id);
        if (shown != state.shown.end() && is(g_dbus_message_get_sender(message), shown->second))
            state.shown.erase(shown);
    }
}

GDBusMessage* filter(GDBusConnection* bus, GDBusMessage* message, gboolean incoming, gpointer data) {
    const Shared& shared = *static_cast<Shared*>(data);
    if (!incoming) return sent(*shared, bus, message);
    if (answered_for_service(*shared, bus, message)) {
        g_object_unref(message);
        return nullptr;
    }
    received(*shared, shared, message);
    return message;
}

// The service's capabilities, asked once when the watch starts; the question also starts a
// service the bus starts on demand, before the engine's first notification needs it.
void on_capabilities(GObject* bus, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<Shared> shared(static_cast<Shared*>(data));
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, nullptr);
    if (reply == nullptr) return;
    const std::lock_guard guard((*shared)->lock);
    if ((*shared)->capabilities == nullptr) (*shared)->capabilities = g_variant_ref(reply);
}

}  // namespace

NotificationTraffic::NotificationTraffic(GDBusConnection* bus, ApplicationIdentity identity, TrafficHandlers handlers)
    : bus_(G_DBUS_CONNECTION(g_object_ref(bus))), state_(std::make_shared<State>()) {
    state_->identity = std::move(identity);
    state_->context = g_main_context_ref_thread_default();
    state_->handlers = std::move(handlers);
    // The filter holds the state until GDBus says it will not run again.
    filter_ = g_dbus_connection_add_filter(
        bus_, filter, new Shared(state_), +[](gpointer data) { delete static_cast<Shared*>(data); });
    g_dbus_connection_call(bus_, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           freedesktop_interface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_capabilities, new Shared(state_));
}

NotificationTraffic::~NotificationTraffic() {
    g_dbus_connection_remove_filter(bus_, filter_);
    // A report already on its way finds no handler.
    state_->handlers = {};
    g_object_unref(bus_);
}

}  // namespace kestrona::notifications
