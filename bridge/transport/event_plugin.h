// The plug-in "event" as the transport sees it: the bus's four page commands ("listen",
// "unlisten", "emit", "emit_to"), each run as a task on the worker pool.
#pragma once

#include "bridge/events/listener_registry.h"
#include "bridge/transport/plugin_store.h"
#include "bridge/transport/worker_pool.h"

namespace kestrona::transport {

// The plug-in's handler. `bus` and `pool` must outlive every task it posts (the pool's
// destructor waits for them, so destroying the pool before the bus is enough).
[[nodiscard]] CommandHandler event_plugin(events::ListenerRegistry& bus, WorkerPool& pool);

}  // namespace kestrona::transport
