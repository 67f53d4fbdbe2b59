// The time the load-failure controller reads and the waits it sets, behind one interface: the
// shell's is GLib's main loop, and a test's is one it moves forward itself, so that a wait of
// half a minute is a step, not half a minute.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace kestrona::window::load_failure {

class ControllerClock {
public:
    using Id = guint;  // 0 is never a wait

    virtual ~ControllerClock() = default;

    // Wall-clock time, which goes on while the machine sleeps.
    [[nodiscard]] virtual std::chrono::microseconds real_now() const = 0;

    // Calls `due` once, from the main loop, after `wait`; unless cancelled first.
    [[nodiscard]] virtual Id call_after(std::chrono::milliseconds wait, std::function<void()> due) = 0;

    // Forgets a wait that has not come due; `id` must not have come due yet.
    virtual void cancel(Id id) = 0;
};

// GLib's: timeouts on the thread-default main context and g_get_real_time.
[[nodiscard]] ControllerClock& main_loop_clock();

}  // namespace kestrona::window::load_failure
