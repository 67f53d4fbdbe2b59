// The "event" plug-in: "listen", "unlisten", "emit" and "emit_to" from pages, each a task on the
// bridge's worker pool.
#pragma once

#include "bridge/events/listener_registry.h"
#include "bridge/transport/plugin_store.h"
#include "bridge/transport/worker_pool.h"

namespace kestrona::commands {

// `bus` and `pool` must outlive the plug-in store (tasks still queued when the pool shuts down
// use the bus).
void install_event_commands(transport::PluginStore& plugins, transport::WorkerPool& pool,
                            events::ListenerRegistry& bus);

}  // namespace kestrona::commands
