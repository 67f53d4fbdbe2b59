#include "tests/commands/window_manager_requests.h"

#include <gdk/gdkx.h>

#include <utility>

namespace kestrona::commands::testing {
namespace {

// The window-manager protocol's constants for the messages GDK sends.
constexpr long kStateRemove = 0;
constexpr long kStateAdd = 1;
constexpr long kMoveByKeyboard = 10;
constexpr long kMove = 8;

std::string state_request(Display* display, const XClientMessageEvent& message) {
    const Atom vertical = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const auto first = static_cast<Atom>(message.data.l[1]);
    const auto second = static_cast<Atom>(message.data.l[2]);
    if (first != vertical && first != horizontal && second != vertical && second != horizontal) return {};
    switch (message.data.l[0]) {
        case kStateRemove: return "unmaximize";
        case kStateAdd: return "maximize";
        default: return "toggle-maximize";
    }
}

std::string request_of(Display* display, const XClientMessageEvent& message) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom change_state = XInternAtom(display, "WM_CHANGE_STATE", False);
    const Atom move_resize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    if (message.message_type == state) return state_request(display, message);
    if (message.message_type == change_state && message.data.l[0] == IconicState) return "minimize";
    if (message.message_type == move_resize && (message.data.l[2] == kMove || message.data.l[2] == kMoveByKeyboard)) {
        return "move";
    }
    return {};
}

}  // namespace

WindowManagerRequests::WindowManagerRequests(GtkWindow* window)
    : window_(GDK_WINDOW_XID(gtk_widget_get_window(GTK_WIDGET(window)))) {
    display_ = XOpenDisplay(DisplayString(GDK_WINDOW_XDISPLAY(gtk_widget_get_window(GTK_WIDGET(window)))));
    if (display_ == nullptr) return;
    // Requests to the window manager are sent to the root window for both substructure masks,
    // and reach every client that selected either of them there.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

WindowManagerRequests::~WindowManagerRequests() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

std::vector<std::string> WindowManagerRequests::since_last() {
    std::vector<std::string> heard;
    if (display_ == nullptr) return {"(no display connection)"};
    // GDK's requests are on the server once its connection is synchronised, and every event they
    // caused is in this connection's queue once it is synchronised after that.
    gdk_display_sync(gdk_display_get_default());
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != ClientMessage || event.xclient.window != window_) continue;
        if (std::string request = request_of(display_, event.xclient); !request.empty()) {
            heard.push_back(std::move(request));
        }
    }
    return heard;
}

}  // namespace kestrona::commands::testing
