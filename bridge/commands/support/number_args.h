// Number arguments, with the bridge's argument failure texts.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/transport/request_body.h"

namespace kestrona::commands {

// Decoder messages that follow "invalid args ...: ".
[[nodiscard]] std::expected<double, std::string> decode_f64(const nlohmann::json& value);
[[nodiscard]] std::expected<std::int64_t, std::string> decode_i64(const nlohmann::json& value);

// Whole arguments: missing key, bytes body or wrong shape, each with its message.
[[nodiscard]] std::expected<double, std::string> f64_arg(const transport::RequestBody& body, std::string_view command,
                                                         std::string_view key);
[[nodiscard]] std::expected<std::int64_t, std::string> i64_arg(const transport::RequestBody& body,
                                                               std::string_view command, std::string_view key);

}  // namespace kestrona::commands
