/*
 * Keeps a mutex-guarded map from window label to native window and web view. Adding a window also
 * connects to its "destroy" signal, whose handler takes the entry out again. The state sits behind
 * a shared_ptr that the handlers hold weakly, so they do not keep it alive. Lookups hold the lock
 * for the search only, and the pointers they return carry no reference, so they are good only
 * while the window lives.
 */
#include "bridge/commands/window/window_directory.h"

#include <map>
#include <mutex>
#include <utility>

namespace kestrona::commands {

struct WindowDirectory::State {
    struct Listed {
        GtkWindow* window = nullptr;
        std::string webview_label;
        GtkWidget* webview = nullptr;
        gulong destroy_handler = 0;
    };

    mutable std::mutex mutex;
    std::map<std::string, Listed, std::less<>> windows;

    void forget(std::string_view label, GtkWindow* window) {
        const std::lock_guard lock(mutex);
        const auto found = windows.find(label);
        // The pointer must match as well as the label: once "main" has been given to a second
        // window, the end of the first must not remove the second's entry.
        if (found != windows.end() && found->second.window == window) windows.erase(found);
    }
};

namespace {

// Handed to the window's "destroy" handler; lets the directory go first without dangling.
struct DestroyWatch {
    std::weak_ptr<WindowDirectory::State> directory;
    std::string label;
};

void on_window_destroyed(GtkWidget* widget, gpointer data) {
    const auto* watch = static_cast<const DestroyWatch*>(data);
    if (auto directory = watch->directory.lock()) directory->forget(watch->label, GTK_WINDOW(widget));
}

}  // namespace

std::optional<WindowEntry> find_window(const WindowLookup& lookup, std::string_view label) {
    for (WindowEntry& entry : lookup.windows()) {
        if (entry.label == label) return std::move(entry);
    }
    return std::nullopt;
}

std::optional<WindowEntry> find_webview(const WindowLookup& lookup, std::string_view webview_label) {
    for (WindowEntry& entry : lookup.windows()) {
        if (entry.webview_label == webview_label) return std::move(entry);
    }
    return std::nullopt;
}

WindowDirectory::WindowDirectory() : state_(std::make_shared<State>()) {}

WindowDirectory::~WindowDirectory() {
    std::map<std::string, State::Listed, std::less<>> listed;
    {
        // The entries are taken out under the lock and disconnected after it is released, so no
        // GLib call runs with the mutex held.
        const std::lock_guard lock(state_->mutex);
        listed.swap(state_->windows);
    }
    for (const auto& [label, window] : listed) g_signal_handler_disconnect(window.window, window.destroy_handler);
}

void WindowDirectory::add(std::string label, GtkWindow* window, std::string webview_label, GtkWidget* webview) {
    // GLib owns the DestroyWatch: the last callback deletes it once the handler is disconnected or
    // the window goes away. Connecting comes first because the entry stores the handler's id.
    const gulong handler = g_signal_connect_data(
        window, "destroy", G_CALLBACK(on_window_destroyed), new DestroyWatch{state_, label},
        +[](gpointer data, GClosure*) { delete static_cast<DestroyWatch*>(data); }, GConnectFlags(0));
    State::Listed replaced;
    {
        const std::lock_guard lock(state_->mutex);
        // For a new label operator[] makes an empty entry, so `replaced` gets a null window and
        // the disconnect below is skipped. For a known label it receives the old window, whose
        // handler has to go.
        State::Listed& entry = state_->windows[label];
        replaced = std::exchange(entry, State::Listed{window, std::move(webview_label), webview, handler});
    }
    if (replaced.window != nullptr) g_signal_handler_disconnect(replaced.window, replaced.destroy_handler);
}

std::vector<WindowEntry> WindowDirectory::windows() const {
    const std::lock_guard lock(state_->mutex);
    std::vector<WindowEntry> entries;
    entries.reserve(state_->windows.size());
    for (const auto& [label, window] : state_->windows) entries.push_back({label, window.webview_label});
    return entries;
}

GtkWindow* WindowDirectory::native_window(std::string_view label) const {
    const std::lock_guard lock(state_->mutex);
    const auto found = state_->windows.find(label);
    return found == state_->windows.end() ? nullptr : found->second.window;
}

GtkWidget* WindowDirectory::native_webview(std::string_view webview_label) const {
    const std::lock_guard lock(state_->mutex);
    for (const auto& [label, window] : state_->windows) {
        if (window.webview_label == webview_label) return window.webview;
    }
    return nullptr;
}

}  // namespace kestrona::commands
