// Waiting on the GLib main loop: a wait dispatches the default main context's events until the
// awaited thing happened, bounded by a failsafe timeout that only keeps a broken case from
// hanging the run. Nothing sleeps: the loop blocks until some source (an engine reply, a posted
// script, a child's exit, the timeout) is ready, and the condition is checked after every
// dispatch.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

namespace kestrona::testsupport {

// Far above what any single step needs.
inline constexpr guint kFailsafeSeconds = 30;

// Success once `done()` holds; a failure naming `what` when the failsafe passed first.
::testing::AssertionResult wait_until(std::string_view what, const std::function<bool()>& done,
                                      guint failsafe_seconds = kFailsafeSeconds);

}  // namespace kestrona::testsupport
