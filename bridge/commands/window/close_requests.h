// The close request of a window: what happens when the user presses the window manager's close
// button, and when a page sends "close". Both take the same path.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "bridge/events/listener_registry.h"

namespace kestrona::commands {

class CloseRequests {
public:
    // `bus` must outlive every window watched here.
    explicit CloseRequests(events::ListenerRegistry& bus);

    CloseRequests(const CloseRequests&) = delete;
    CloseRequests& operator=(const CloseRequests&) = delete;

    // A shell-side listener of close requests: told the window's label, it answers true to keep
    // the window open. Called on the UI thread; may be added from any thread.
    using Veto = std::function<bool(std::string_view window_label)>;
    void add_veto(Veto veto);

    // UI thread. Runs the request for the window: every shell-side veto hears it; a page that
    // listens for "bridge://close-requested" on this window (target Window or WebviewWindow)
    // vetoes it too and is expected to finish the close itself; "bridge://close-requested" is
    // emitted; then, unless someone vetoed, the window is destroyed, which emits
    // "bridge://destroyed" through the window's event watch. Returns whether it was destroyed.
    bool request_close(GtkWindow* window, std::string_view label);

    // UI thread. Makes the window manager's close button run `request_close` instead of
    // destroying the window directly.
    void watch(GtkWindow* window, std::string label);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace kestrona::commands
