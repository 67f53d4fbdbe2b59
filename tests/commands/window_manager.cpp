#include "tests/commands/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

namespace kestrona::commands::testing {
namespace {

bool has_property(Display* display, Window window, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, window, property, 0, 4, False, type, &actual, &format, &items, &remaining, &data);
    const bool present = status == Success && actual == type && items > 0;
    if (data != nullptr) XFree(data);
    return present;
}

// Far above what openbox needs to start.
constexpr int kFailsafeSeconds = 30;
// How long one request for the probe's frame extents is given before it is sent again.
constexpr int kRequestAgainMs = 100;

// Blocks until openbox's event loop has answered a request, or the failsafe passed: the tests
// then fail on their own windows, after this message.
//
// openbox announces itself on the root window (_NET_SUPPORTING_WM_CHECK) early in its start-up,
// before it loads its theme and enters its event loop. A request that reaches it in between (the
// first test window's map request, on a loaded machine) is read along with the start-up's own
// round trips and then sits unhandled in its queue until some later X event wakes the loop: the
// window stayed unmapped and unparented for the whole 30 s of the test's wait, and was managed
// within milliseconds of a mere property change on the root window. So the announcement is only
// the first sign; ready means that the loop has answered a request of ours: the frame extents of
// a probe window (_NET_REQUEST_FRAME_EXTENTS, answered with _NET_FRAME_EXTENTS on the probe).
// The request is sent again while no answer came, since a request that arrives during the
// start-up waits just as the map request did, and each new one wakes the loop.
void wait_for_window_manager() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display to wait for openbox\n");
        return;
    }
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    // Never mapped: openbox only computes what its frame would be.
    const Window probe = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    // Listen first, then look: a property set in between still arrives as an event.
    XSelectInput(display, root, PropertyChangeMask);
    XSelectInput(display, probe, PropertyChangeMask);
    XSync(display, False);
    const gint64 deadline = g_get_monotonic_time() + gint64{kFailsafeSeconds} * G_USEC_PER_SEC;
    gint64 ask_again = 0;
    const char* awaited = "openbox to announce itself as the window manager";
    while (!has_property(display, probe, extents, XA_CARDINAL)) {
        const gint64 now = g_get_monotonic_time();
        if (now >= deadline) {
            std::fprintf(stderr, "waited %d s in vain for %s\n", kFailsafeSeconds, awaited);
            break;
        }
        if (has_property(display, root, check, XA_WINDOW) && now >= ask_again) {
            awaited = "openbox's event loop to answer a request for frame extents";
            XEvent message{};
            message.xclient.type = ClientMessage;
            message.xclient.window = probe;
            message.xclient.message_type = request;
            message.xclient.format = 32;
            XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
            XFlush(display);
            ask_again = now + gint64{kRequestAgainMs} * 1000;
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
        const gint64 until = ask_again > now ? std::min(ask_again, deadline) : deadline;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>((until - now) / 1000) + 1);
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
}

}  // namespace

WindowManager::WindowManager() {
    const char* argv[] = {"openbox", "--sm-disable", nullptr};
    GPid pid = 0;
    g_autoptr(GError) error = nullptr;
    if (!g_spawn_async(nullptr, const_cast<char**>(argv), nullptr,
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                                   G_SPAWN_STDERR_TO_DEV_NULL),
                       nullptr, nullptr, &pid, &error)) {
        std::fprintf(stderr, "cannot start openbox: %s\n", error->message);
        return;
    }
    pid_ = pid;
    wait_for_window_manager();
}

WindowManager::~WindowManager() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // G_SPAWN_DO_NOT_REAP_CHILD leaves collecting the child to this object; without it a zombie
    // would remain.
    waitpid(pid_, &status, 0);
}

}  // namespace kestrona::commands::testing
