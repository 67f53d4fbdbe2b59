// The scripts the bus evaluates in a page: one to register a listener, one to deliver an
// emission. Data enters them only as JSON values.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "bridge/events/listen_target.h"
#include "bridge/events/listener_id.h"

namespace kestrona::events {

// Page globals the page scripts define: the dispatch function and the listener store.
inline constexpr std::string_view kDispatchFunctionName = "__internal_unstable_listeners_function_id__";
inline constexpr std::string_view kListenerStoreName = "__internal_unstable_listeners_object_id__";

// Records listener `id` for `event` in the page's store, with its target and the page
// callback (`handler_id`) that receives the events.
std::string registration_script(std::string_view event, ListenerId id, const ListenTarget& target,
                                std::uint32_t handler_id);

// Calls the page's dispatch function, when the page has one, with the event object
// {event, payload} and the ids of the listeners chosen in that page. `payload_json` is the
// emission's serialised payload (JSON text, which is also a valid script expression).
std::string delivery_script(std::string_view event, std::string_view payload_json, std::span<const ListenerId> ids);

}  // namespace kestrona::events
