// A window manager for the window tests: openbox, started inside the test's private display and
// ready once its event loop answers requests (see window_manager.cpp for why its announcement on
// the root window is not enough).
#pragma once

#include <sys/types.h>

namespace kestrona::commands::testing {

class WindowManager {
public:
    // Starts openbox on the display of $DISPLAY and blocks until its event loop serves requests.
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
