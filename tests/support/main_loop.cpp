#include "tests/support/main_loop.h"

namespace kestrona::testsupport {

::testing::AssertionResult wait_until(std::string_view what, const std::function<bool()>& done,
                                      guint failsafe_seconds) {
    if (done()) return ::testing::AssertionSuccess();
    bool expired = false;
    const guint timer = g_timeout_add_seconds(
        failsafe_seconds,
        [](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        },
        &expired);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    if (!expired) g_source_remove(timer);
    if (done()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << failsafe_seconds << " s for " << what << " in vain";
}

}  // namespace kestrona::testsupport
