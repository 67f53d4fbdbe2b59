// What the two request routes share for the life of the application: the invoke key, the
// access control, the plug-ins and the parked channel values.
#pragma once

#include <string>

#include "bridge/access/access_control.h"
#include "bridge/transport/channel_data_queue.h"
#include "bridge/transport/plugin_store.h"

namespace kestrona::transport {

class Transport {
public:
    // `access` must outlive the transport. The key is set once, before any web view exists.
    Transport(std::string invoke_key, const access::AccessControl& access)
        : invoke_key_(std::move(invoke_key)), access_(access) {}

    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    [[nodiscard]] const std::string& invoke_key() const { return invoke_key_; }
    [[nodiscard]] const access::AccessControl& access() const { return access_; }
    [[nodiscard]] PluginStore& plugins() { return plugins_; }
    [[nodiscard]] const PluginStore& plugins() const { return plugins_; }
    [[nodiscard]] ChannelDataQueue& channel_data() { return channel_data_; }

private:
    const std::string invoke_key_;
    const access::AccessControl& access_;
    PluginStore plugins_;
    ChannelDataQueue channel_data_;
};

}  // namespace kestrona::transport
