/*
 * Implements the clock on GLib, with the timeout's source id serving as the Id. The class has no
 * fields, so one shared instance is enough for every caller.
 */
#include "src/window/load_failure/controller_clock.h"

#include <utility>

namespace kestrona::window::load_failure {
namespace {

class MainLoopClock final : public ControllerClock {
public:
    [[nodiscard]] std::chrono::microseconds real_now() const override {
        return std::chrono::microseconds(g_get_real_time());
    }

    [[nodiscard]] Id call_after(std::chrono::milliseconds wait, std::function<void()> due) override {
        // The source owns the callback; it is freed when the source fires or is removed.
        auto* call = new std::function<void()>(std::move(due));
        return g_timeout_add_full(
            G_PRIORITY_DEFAULT, static_cast<guint>(wait.count()),
            +[](gpointer data) {
                (*static_cast<std::function<void()>*>(data))();
                // Makes the wait one-shot. The id is dead once this returns, and GLib may later
                // give the same number to another source, so cancelling it then could remove a
                // stranger's wait.
                return G_SOURCE_REMOVE;
            },
            call, +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    void cancel(Id id) override { g_source_remove(id); }
};

}  // namespace

ControllerClock& main_loop_clock() {
    static MainLoopClock clock;
    return clock;
}

}  // namespace kestrona::window::load_failure
