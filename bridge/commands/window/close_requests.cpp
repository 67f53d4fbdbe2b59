#include "bridge/commands/window/close_requests.h"

#include <mutex>
#include <utility>
#include <vector>

#include "bridge/events/builtin_window_events.h"

namespace kestrona::commands {

struct CloseRequests::State {
    explicit State(events::ListenerRegistry& registry) : bus(registry) {}

    // Held by reference: the registry must outlive this state, which window handlers can keep
    // alive after CloseRequests is gone.
    events::ListenerRegistry& bus;
    std::mutex mutex;
    std::vector<Veto> vetoes;

    bool request_close(GtkWindow* window, std::string_view label) {
        std::vector<Veto> listeners;
        {
            const std::lock_guard lock(mutex);
            // Copied so that the vetoes run without the lock; one that calls `add_veto` would
            // otherwise deadlock, and its addition counts from the next request.
            listeners = vetoes;
        }
        // Every listener hears the request, even after one has vetoed it.
        bool vetoed = false;
        for (const Veto& veto : listeners) vetoed = veto(label) || vetoed;
        if (events::page_handles_close(bus, label)) vetoed = true;
        // The event is sent for vetoed requests too, and before the window is destroyed.
        events::emit_close_requested(bus, label);
        if (vetoed) return false;
        gtk_widget_destroy(GTK_WIDGET(window));
        return true;
    }
};

namespace {

struct DeleteWatch {
    std::shared_ptr<CloseRequests::State> state;
    std::string label;
};

gboolean on_delete_event(GtkWidget* widget, GdkEvent*, gpointer data) {
    const auto* watch = static_cast<const DeleteWatch*>(data);
    watch->state->request_close(GTK_WINDOW(widget), watch->label);
    // The request destroyed the window itself, or it was vetoed: GTK must not destroy it.
    return TRUE;
}

}  // namespace

CloseRequests::CloseRequests(events::ListenerRegistry& bus) : state_(std::make_shared<State>(bus)) {}

void CloseRequests::add_veto(Veto veto) {
    const std::lock_guard lock(state_->mutex);
    state_->vetoes.push_back(std::move(veto));
}

bool CloseRequests::request_close(GtkWindow* window, std::string_view label) {
    return state_->request_close(window, label);
}

void CloseRequests::watch(GtkWindow* window, std::string label) {
    // The signal connection owns the DeleteWatch; GLib runs the deleter when the handler is
    // disconnected, which includes the window's destruction.
    g_signal_connect_data(window, "delete-event", G_CALLBACK(on_delete_event),
                          new DeleteWatch{state_, std::move(label)},
                          +[](gpointer data, GClosure*) { delete static_cast<DeleteWatch*>(data); }, GConnectFlags(0));
}

}  // namespace kestrona::commands
