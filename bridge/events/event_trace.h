// A trace of the window events the bus carries, for whoever watches the shell from outside: the
// end-to-end tests, and a maintainer asking why a page missed a resize. It follows GLib's own
// switch for debug messages: with G_MESSAGES_DEBUG naming "kestrona-events" (or "all"), each
// window event is written as one debug line, "EVENT PAYLOAD", with the payload as compact JSON.
// Otherwise nothing is registered and the bus carries no extra listener.
#pragma once

#include <string_view>

#include "bridge/events/listener_registry.h"

namespace kestrona::events {

inline constexpr const char* kEventTraceDomain = "kestrona-events";

// Registers the trace's listeners when GLib would print debug messages of kEventTraceDomain.
// Returns whether it did.
bool trace_window_events_when_asked(ListenerRegistry& bus);

}  // namespace kestrona::events
