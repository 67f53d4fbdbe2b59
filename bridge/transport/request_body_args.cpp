#include "bridge/transport/request_body_args.h"

#include <utility>

namespace kestrona::transport {
namespace {

using json = nlohmann::json;
using Failure = std::unexpected<std::string>;

}  // namespace

std::string invalid_type_message(const json& value, std::string_view expected) {
    return "invalid type: " + std::string(value.type_name()) + ", expected " + std::string(expected);
}

std::string missing_key_message(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " missing required key " + std::string(key);
}

std::string invalid_args_message(std::string_view key, std::string_view command, std::string_view decoder_message) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(decoder_message);
}

std::string bytes_payload_message(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " expected a value for key " + std::string(key) +
           " but the IPC call used a bytes payload";
}

std::string invalid_channel_message(std::string_view value) {
    return "invalid channel value `" + std::string(value) + "`, expected a string in the `" +
           std::string(kChannelArgumentPrefix) + "ID` format";
}

std::expected<const json*, std::string> required_arg(const RequestBody& body, std::string_view command,
                                                     std::string_view key) {
    const auto* args = std::get_if<json>(&body);
    if (!args) return Failure(bytes_payload_message(command, key));
    if (args->is_object()) {
        if (const auto found = args->find(key); found != args->end()) return &*found;
    }
    return Failure(missing_key_message(command, key));
}

std::expected<const json*, std::string> optional_arg(const RequestBody& body, std::string_view command,
                                                     std::string_view key) {
    const auto* args = std::get_if<json>(&body);
    if (!args) return Failure(bytes_payload_message(command, key));
    if (!args->is_object()) return nullptr;
    const auto found = args->find(key);
    if (found == args->end() || found->is_null()) return nullptr;
    return &*found;
}

std::expected<std::string, std::string> decode_string(const json& value) {
    if (!value.is_string()) return Failure(invalid_type_message(value, "a string"));
    return value.get<std::string>();
}

std::expected<bool, std::string> decode_bool(const json& value) {
    if (!value.is_boolean()) return Failure(invalid_type_message(value, "a boolean"));
    return value.get<bool>();
}

std::expected<std::uint32_t, std::string> decode_u32(const json& value) {
    // Parsed text keeps non-negative integers unsigned; values built in code may hold them signed.
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() ? value.get<std::uint64_t>() <= UINT32_MAX
                                       : value.get<std::int64_t>() >= 0 && value.get<std::int64_t>() <= UINT32_MAX) {
            return static_cast<std::uint32_t>(value.get<std::uint64_t>());
        }
        return Failure("invalid value: integer `" + value.dump() + "`, expected u32");
    }
    return Failure(invalid_type_message(value, "u32"));
}

std::expected<std::string, std::string> string_arg(const RequestBody& body, std::string_view command,
                                                   std::string_view key) {
    return decoded_arg(body, command, key, decode_string);
}

std::expected<std::optional<std::string>, std::string> optional_string_arg(const RequestBody& body,
                                                                           std::string_view command,
                                                                           std::string_view key) {
    auto value = optional_arg(body, command, key);
    if (!value) return Failure(std::move(value.error()));
    if (*value == nullptr) return std::optional<std::string>();
    auto text = decode_string(**value);
    if (!text) return Failure(invalid_args_message(key, command, text.error()));
    return std::optional<std::string>(std::move(*text));
}

std::expected<bool, std::string> bool_arg(const RequestBody& body, std::string_view command, std::string_view key) {
    return decoded_arg(body, command, key, decode_bool);
}

std::expected<std::uint32_t, std::string> u32_arg(const RequestBody& body, std::string_view command,
                                                  std::string_view key) {
    return decoded_arg(body, command, key, decode_u32);
}

std::expected<CallbackId, std::string> parse_channel_argument(std::string_view text) {
    if (text.starts_with(kChannelArgumentPrefix)) {
        if (const auto id = parse_decimal_u32(text.substr(kChannelArgumentPrefix.size()))) return *id;
    }
    return Failure(invalid_channel_message(text));
}

std::expected<PageChannel, std::string> channel_arg(const RequestBody& body, std::string_view command,
                                                    std::string_view key, std::shared_ptr<events::PageHost> page,
                                                    ChannelDataQueue& channel_data) {
    auto text = string_arg(body, command, key);
    if (!text) return Failure(std::move(text.error()));
    auto id = parse_channel_argument(*text);
    if (!id) return Failure(std::move(id.error()));
    return PageChannel::from_page(std::move(page), channel_data, *id);
}

}  // namespace kestrona::transport
