/*
 * Answers the page's fetch of a parked channel value. The handler reads the id from a header,
 * takes the payload from the queue and replies with it in the form it was parked in.
 */
#include "bridge/transport/channel_plugin.h"

#include <optional>
#include <string>

#include "bridge/transport/channel_script.h"
#include "bridge/transport/header_validity.h"

namespace kestrona::transport {

CommandHandler channel_plugin(ChannelDataQueue& queue) {
    return [&queue](const std::shared_ptr<events::PageHost>&, std::string_view command, const RequestBody&,
                    const HeaderMap& headers, ReplyHandle reply, std::span<const access::CommandRule>) {
        // Returning false sends no reply; each path below replies once and returns true.
        if (command != "fetch") return false;
        const std::optional<std::string_view> header = headers.get(kChannelIdHeader);
        std::optional<DataId> id;
        if (header && is_header_text(*header)) id = parse_decimal_u32(*header);
        if (!id) {
            reply.reject("missing channel id header");
            return true;
        }
        // Taking removes the entry before the reply goes out, so a second fetch of the same id is
        // rejected.
        std::optional<ChannelPayload> payload = queue.take(*id);
        if (!payload) {
            reply.reject("data not found");
            return true;
        }
        // Bytes stay bytes and JSON stays JSON.
        std::visit([&reply](auto& value) { reply.respond(BridgeReply(std::move(value))); }, *payload);
        return true;
    };
}

void register_channel_plugin(PluginStore& plugins, ChannelDataQueue& queue) {
    plugins.add(std::string(kChannelPluginName), channel_plugin(queue));
}

}  // namespace kestrona::transport
