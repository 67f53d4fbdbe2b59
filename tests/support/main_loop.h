// Waiting on the GLib main loop: a wait dispatches the default main context's events until the
// awaited thing happened, bounded by a failsafe timeout that only keeps a broken case from
// hanging the run. Nothing sleeps: the loop blocks until some source (an engine reply, a posted
// script, a child's exit, a file monitor, the timeout) is ready, and the condition is checked
// after every dispatch.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace kestrona::testsupport {

// Far above what any single step needs.
inline constexpr guint kFailsafeSeconds = 30;

// True once `done()` holds; false when the failsafe passed first. The loop waited on is that of
// `context`, the default main context when none is given.
bool wait_for(const std::function<bool()>& done, guint failsafe_seconds = kFailsafeSeconds,
              GMainContext* context = nullptr);

// The same for test assertions: the failure names `what` was awaited.
inline ::testing::AssertionResult wait_until(std::string_view what, const std::function<bool()>& done,
                                             guint failsafe_seconds = kFailsafeSeconds,
                                             GMainContext* context = nullptr) {
    if (wait_for(done, failsafe_seconds, context)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << failsafe_seconds << " s for " << what << " in vain";
}

}  // namespace kestrona::testsupport
