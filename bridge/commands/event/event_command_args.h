// Reading a page command's named arguments from its JSON object, with the bridge's failure texts.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/events/listen_target.h"

namespace kestrona::commands::event_args {

using events::ListenTarget;

// "command <command> missing required key <key>"
std::string missing_key_error(std::string_view command, std::string_view key);
// "invalid args `<key>` for command `<command>`: <message>"
std::string invalid_args_error(std::string_view key, std::string_view command, std::string_view message);

// The member `key` of `args`; a body that is not an object has no members.
std::expected<const nlohmann::json*, std::string> required_arg(const nlohmann::json& args, std::string_view command,
                                                               std::string_view key);
// The member `key`, or null when it is absent or JSON null.
const nlohmann::json* optional_arg(const nlohmann::json& args, std::string_view key);

// Decoders with the messages that follow "invalid args ...: ".
std::expected<std::string, std::string> decode_event_name(const nlohmann::json& value);
std::expected<std::uint32_t, std::string> decode_u32(const nlohmann::json& value);

// Whole decoding of one argument: missing key or decoder failure as the bridge words them.
std::expected<std::string, std::string> event_arg(const nlohmann::json& args, std::string_view command);
std::expected<ListenTarget, std::string> target_arg(const nlohmann::json& args, std::string_view command);
std::expected<std::uint32_t, std::string> u32_arg(const nlohmann::json& args, std::string_view command,
                                                  std::string_view key);

}  // namespace kestrona::commands::event_args
