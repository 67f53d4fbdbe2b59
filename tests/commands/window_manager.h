// A window manager for the window tests: openbox, started inside the test's private display and
// ready once it announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
#pragma once

#include <sys/types.h>

namespace kestrona::commands::testing {

class WindowManager {
public:
    // Starts openbox on the display of $DISPLAY and blocks until it manages the screen.
    WindowManager();
    // Stops the openbox this object started.
    ~WindowManager();

    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    [[nodiscard]] bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

}  // namespace kestrona::commands::testing
