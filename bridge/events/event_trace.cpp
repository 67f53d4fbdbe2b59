#include "bridge/events/event_trace.h"

#include <glib.h>

#include <array>
#include <string>

#include "bridge/events/builtin_window_events.h"

namespace kestrona::events {

bool trace_window_events_when_asked(ListenerRegistry& bus) {
    if (g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, kEventTraceDomain)) return false;
    static constexpr std::array traced{kResizedEvent, kMovedEvent,        kFocusEvent,          kBlurEvent,
                                       kScaleChangedEvent, kThemeChangedEvent, kCloseRequestedEvent, kDestroyedEvent};
    for (const std::string_view event : traced) {
        // Target Any hears the window's events whatever they are addressed to, and, being a shell
        // listener, never holds up a close.
        (void)bus.add_listener(event, ListenTarget::any(), [name = std::string(event)](ListenerId, std::string payload) {
            g_log(kEventTraceDomain, G_LOG_LEVEL_DEBUG, "%s %s", name.c_str(), payload.c_str());
        });
    }
    return true;
}

}  // namespace kestrona::events
