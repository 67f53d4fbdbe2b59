// The reply sink of the post route: the answer reaches the page as an evaluated script that
// calls one of its callbacks.
#pragma once

#include <memory>
#include <string>

#include "bridge/events/page_host.h"
#include "bridge/transport/callback_id.h"
#include "bridge/transport/channel_data_queue.h"
#include "bridge/transport/reply_sink.h"

namespace kestrona::transport {

// A failure calls the error callback with the failure value. A success calls the success
// callback, except that on a channel-capable request (any command but the channel-data fetch,
// from a page whose scheme requests work) raw bytes and JSON objects and arrays go through a
// plain channel, so that large values are fetched over the scheme route instead of being
// written into a script. When the channel cannot hand its script over, the error callback
// receives the reason; any other failure to evaluate is dropped.
[[nodiscard]] std::unique_ptr<ReplySink> script_reply_sink(std::shared_ptr<events::PageHost> page,
                                                           ChannelDataQueue& channel_data, std::string command,
                                                           CallbackId callback, CallbackId error,
                                                           bool custom_protocol_blocked);

}  // namespace kestrona::transport
