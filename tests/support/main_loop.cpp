/*
 * Checks a condition after each blocking main-loop dispatch until it holds or a timer sets a flag.
 */
#include "tests/support/main_loop.h"

namespace kestrona::testsupport {

bool wait_for(const std::function<bool()>& done, guint failsafe_seconds) {
    if (done()) return true;
    bool expired = false;
    const guint timer = g_timeout_add_seconds(
        failsafe_seconds,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    // A fired timer has already removed itself; a pending one would later write to the dead
    // `expired`.
    if (!expired) g_source_remove(timer);
    return done();
}

}  // namespace kestrona::testsupport
