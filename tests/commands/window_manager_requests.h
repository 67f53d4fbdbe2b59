// What a window asked of the window manager: the requests GDK sends to the root window about it
// (maximise, minimise, a move by the pointer), heard the way any client listening on the root
// window hears them. The window tests check these where the window manager may rightly refuse
// the request, so that the window itself shows nothing.
#pragma once

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace kestrona::commands::testing {

class WindowManagerRequests {
public:
    // Starts listening for requests about `window`, which must be realised on an X11 display.
    explicit WindowManagerRequests(GtkWindow* window);
    ~WindowManagerRequests();

    WindowManagerRequests(const WindowManagerRequests&) = delete;
    WindowManagerRequests& operator=(const WindowManagerRequests&) = delete;

    // The requests sent since the last call, oldest first: "maximize", "unmaximize",
    // "toggle-maximize", "minimize" or "move". Everything GDK has sent before the call is
    // included: both connections are synchronised with the server first.
    [[nodiscard]] std::vector<std::string> since_last();

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

}  // namespace kestrona::commands::testing
