// One value sent over a channel: JSON text or raw bytes.
#pragma once

#include <variant>

#include "bridge/transport/bridge_reply.h"

namespace kestrona::transport {

using ChannelPayload = std::variant<JsonReply, BytesReply>;

}  // namespace kestrona::transport
