/*
 * Wraps a command's outcome as a BridgeReply; success is serialised at once, while a failure stays
 * a JSON value.
 */
#include "bridge/transport/bridge_reply.h"

#include "bridge/transport/json_text.h"

namespace kestrona::transport {

BridgeReply json_reply(const nlohmann::json& value) { return JsonReply{json_text(value)}; }

BridgeReply failure_reply(std::string_view message) { return FailureReply{nlohmann::json(std::string(message))}; }

}  // namespace kestrona::transport
