// The outcome of one bridge request as a command gives it.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "bridge/transport/request_body.h"

namespace kestrona::transport {

// Success, with the value already written as JSON text.
struct JsonReply {
    std::string json;
};

// Success, with raw bytes.
struct BytesReply {
    Bytes bytes;
};

// Failure, with its JSON value; an error message is a JSON string.
struct FailureReply {
    nlohmann::json value;
};

using BridgeReply = std::variant<JsonReply, BytesReply, FailureReply>;

// Success with `value`, serialised. Text that is not valid UTF-8 is written with U+FFFD in its
// place, so serialising never fails.
[[nodiscard]] BridgeReply json_reply(const nlohmann::json& value);

// Failure with `message` as a JSON string.
[[nodiscard]] BridgeReply failure_reply(std::string_view message);

}  // namespace kestrona::transport
