/*
 * Formats printf-style arguments through GLib's va_list logger, at debug level and under the
 * recovery domain.
 */
#include "src/window/recovery/recovery_trace.h"

#include <cstdarg>

namespace kestrona::window {

void trace_recovery(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    g_logv(recovery_trace_domain, G_LOG_LEVEL_DEBUG, format, arguments);
    va_end(arguments);
}

}  // namespace kestrona::window
