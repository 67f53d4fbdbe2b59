// The outcome of one command as its code computes it, and the way it reaches the page.
#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/transport/reply_handle.h"

namespace kestrona::commands {

// Success with a JSON value, or a failure message that reaches the page as a JSON string.
using CommandResult = std::expected<nlohmann::json, std::string>;

// The prefix of every failure that comes from the native layer rather than from the request.
inline constexpr std::string_view kRuntimeErrorPrefix = "runtime error: ";

[[nodiscard]] std::string runtime_error(std::string_view native_message);

// Answers the request with `result`.
void answer(const transport::ReplyHandle& reply, CommandResult result);

}  // namespace kestrona::commands
