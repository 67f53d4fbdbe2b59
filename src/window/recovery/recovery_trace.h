// A trace of how the window gets its page back (after a crash of its web process, after a load
// that failed), for whoever watches the shell from outside: the end-to-end tests, and a
// maintainer asking why a window stayed on the failure page. It follows GLib's own switch for
// debug messages: with G_MESSAGES_DEBUG naming "kestrona-recovery" (or "all"), each decision is
// written as one debug line with its reason; otherwise nothing is written.
#pragma once

#include <glib.h>

namespace kestrona::window {

inline constexpr const char* recovery_trace_domain = "kestrona-recovery";

void trace_recovery(const char* format, ...) G_GNUC_PRINTF(1, 2);

}  // namespace kestrona::window
