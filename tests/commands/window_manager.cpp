/*
 * Starts openbox as a child process, blocks until it announces itself on the root window, and ends
 * it together with the object. The wait uses a display connection of its own and sleeps on that
 * connection's socket, so it needs no GTK main loop. If the start fails, the process id keeps its
 * initial value and the destructor has nothing to stop.
 */
#include "tests/commands/window_manager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <glib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>

namespace kestrona::commands::testing {
namespace {

bool announces_window_manager(Display* display, Window root, Atom check) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &remaining, &data);
    // XGetWindowProperty also returns Success for a property that does not exist, with type None
    // and no items, so the type and the count have to be checked too.
    const bool present = status == Success && type == XA_WINDOW && items == 1;
    if (data != nullptr) XFree(data);
    return present;
}

// Far above what openbox needs to start.
constexpr int kFailsafeSeconds = 30;

// Blocks on the root window's property changes until the check property appears, or the
// failsafe passed: the tests then fail on their own windows, after this message.
void wait_for_window_manager() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the display to wait for openbox\n");
        return;
    }
    const Window root = DefaultRootWindow(display);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // Listen first, then look: a property set in between still arrives as an event.
    XSelectInput(display, root, PropertyChangeMask);
    XSync(display, False);
    const gint64 deadline = g_get_monotonic_time() + gint64{kFailsafeSeconds} * G_USEC_PER_SEC;
    while (!announces_window_manager(display, root, check)) {
        if (XPending(display) > 0) {
            XEvent event;
            // Which property changed does not matter: the event is taken off the queue and the
            // loop looks at the check property again.
            XNextEvent(display, &event);
            continue;
        }
        const gint64 left = deadline - g_get_monotonic_time();
        if (left <= 0) {
            std::fprintf(stderr, "waited %d s in vain for openbox to announce itself as the window manager\n",
                         kFailsafeSeconds);
            break;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        // Microseconds become milliseconds, plus one: with 400 left the division gives 0, and poll
        // would return at once and spin until the deadline.
        poll(&connection, 1, static_cast<int>(left / 1000) + 1);
    }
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
