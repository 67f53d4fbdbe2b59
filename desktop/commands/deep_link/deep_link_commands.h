// The "deep-link" plug-in's page commands, each a task on the bridge's worker pool:
//   "get_current" {} → null, or the stored launch links as an array of URL texts;
//   "register" {protocol} → null; "unregister" {protocol} → null;
//   "is_registered" {protocol} → boolean.
// Registration waits for the desktop programs, which is why it runs on a worker.
#pragma once

#include <memory>

#include "desktop/launch_links/deep_link_state.h"
#include "bridge/transport/plugin_store.h"
#include "bridge/transport/worker_pool.h"

namespace kestrona::commands {

// `pool` must outlive the plug-in store; the state is shared with the tasks.
void install_deep_link_commands(transport::PluginStore& plugins, transport::WorkerPool& pool,
                                std::shared_ptr<const deep_link::DeepLinkState> state);

}  // namespace kestrona::commands
