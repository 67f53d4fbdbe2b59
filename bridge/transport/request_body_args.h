// Reading a command's named arguments from its request body, with the failure texts pages rely
// on. A command with named arguments expects a JSON object and reads it by key.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "bridge/events/page_host.h"
#include "bridge/transport/callback_id.h"
#include "bridge/transport/channel_data_queue.h"
#include "bridge/transport/page_channel.h"
#include "bridge/transport/request_body.h"

namespace kestrona::transport {

// The text that starts a channel argument; the page callback's id follows in decimal.
inline constexpr std::string_view kChannelArgumentPrefix = "__CHANNEL__:";

// "command <command> missing required key <key>"
[[nodiscard]] std::string missing_key_message(std::string_view command, std::string_view key);
// "invalid args `<key>` for command `<command>`: <decoder message>"
[[nodiscard]] std::string invalid_args_message(std::string_view key, std::string_view command,
                                               std::string_view decoder_message);
// "invalid type: <JSON type name>, expected <expected>"
[[nodiscard]] std::string invalid_type_message(const nlohmann::json& value, std::string_view expected);
// "command <command> expected a value for key <key> but the IPC call used a bytes payload"
[[nodiscard]] std::string bytes_payload_message(std::string_view command, std::string_view key);
// "invalid channel value `<value>`, expected a string in the `__CHANNEL__:ID` format"
[[nodiscard]] std::string invalid_channel_message(std::string_view value);

// The argument `key`. A body that is not an object has no members.
[[nodiscard]] std::expected<const nlohmann::json*, std::string> required_arg(const RequestBody& body,
                                                                             std::string_view command,
                                                                             std::string_view key);
// The argument `key`, or null when it is absent or JSON null.
[[nodiscard]] std::expected<const nlohmann::json*, std::string> optional_arg(const RequestBody& body,
                                                                             std::string_view command,
                                                                             std::string_view key);

// Shape checks; the errors are the decoder messages that follow "invalid args ...: ".
[[nodiscard]] std::expected<std::string, std::string> decode_string(const nlohmann::json& value);
[[nodiscard]] std::expected<bool, std::string> decode_bool(const nlohmann::json& value);
[[nodiscard]] std::expected<std::uint32_t, std::string> decode_u32(const nlohmann::json& value);

// The required argument `key` through `decode` (one of the shape checks), with the failure
// texts above.
template <class Decode>
auto decoded_arg(const RequestBody& body, std::string_view command, std::string_view key, Decode decode)
    -> decltype(decode(std::declval<const nlohmann::json&>())) {
    auto value = required_arg(body, command, key);
    if (!value) return std::unexpected(std::move(value.error()));
    auto decoded = decode(**value);
    if (!decoded) return std::unexpected(invalid_args_message(key, command, decoded.error()));
    return decoded;
}

// Whole arguments: missing, bytes body or wrong shape, each with its message.
[[nodiscard]] std::expected<std::string, std::string> string_arg(const RequestBody& body, std::string_view command,
                                                                 std::string_view key);
[[nodiscard]] std::expected<std::optional<std::string>, std::string> optional_string_arg(const RequestBody& body,
                                                                                         std::string_view command,
                                                                                         std::string_view key);
[[nodiscard]] std::expected<bool, std::string> bool_arg(const RequestBody& body, std::string_view command,
                                                        std::string_view key);
[[nodiscard]] std::expected<std::uint32_t, std::string> u32_arg(const RequestBody& body, std::string_view command,
                                                                std::string_view key);

// The page callback id of a channel argument text: "__CHANNEL__:" + decimal id, with an
// optional "+" before the digits.
[[nodiscard]] std::expected<CallbackId, std::string> parse_channel_argument(std::string_view text);

// The argument `key` as a channel bound to the page callback it names.
[[nodiscard]] std::expected<PageChannel, std::string> channel_arg(const RequestBody& body, std::string_view command,
                                                                  std::string_view key,
                                                                  std::shared_ptr<events::PageHost> page,
                                                                  ChannelDataQueue& channel_data);

}  // namespace kestrona::transport
