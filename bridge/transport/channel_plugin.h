// The plug-in "__BRIDGE_CHANNEL__": its one command "fetch" hands a parked channel value to the
// page, named by the header "Bridge-Channel-Id". Access control never applies to it.
#pragma once

#include "bridge/transport/channel_data_queue.h"
#include "bridge/transport/plugin_store.h"

namespace kestrona::transport {

// The plug-in's handler over `queue`, which must outlive it.
[[nodiscard]] CommandHandler channel_plugin(ChannelDataQueue& queue);

// Registers the plug-in in `plugins` under its name; the built-in plug-ins register it last.
void register_channel_plugin(PluginStore& plugins, ChannelDataQueue& queue);

}  // namespace kestrona::transport
