/*
 * Finds and checks the arguments of the event commands. Lookup and decoding are separate steps:
 * required_arg and optional_arg return pointers into the caller's JSON, and the decoders give a
 * typed value or a bare reason. event_arg, target_arg and u32_arg join the two and wrap that
 * reason with the key and command. A missing key has its own text and is passed on unwrapped.
 */
#include "bridge/commands/event/event_command_args.h"

#include <limits>
#include <utility>

#include "bridge/events/event_name.h"

namespace kestrona::commands::event_args {

std::string missing_key_error(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " missing required key " + std::string(key);
}

// A text handler given to listen, for example, yields: invalid args `handler` for command
// `listen`: invalid type: string, expected u32.
std::string invalid_args_error(std::string_view key, std::string_view command, std::string_view message) {
    return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
           "`: " + std::string(message);
}

// Arguments that are not an object count as lacking the key. A key that is present with null is
// returned as found, so the decoder judges it.
std::expected<const nlohmann::json*, std::string> required_arg(const nlohmann::json& args, std::string_view command,
                                                               std::string_view key) {
    if (args.is_object()) {
        if (const auto it = args.find(key); it != args.end()) return &*it;
    }
    return std::unexpected(missing_key_error(command, key));
}

// Unlike required_arg, this treats null as absent.
const nlohmann::json* optional_arg(const nlohmann::json& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    const auto it = args.find(key);
    if (it == args.end() || it->is_null()) return nullptr;
    return &*it;
}

std::expected<std::string, std::string> decode_event_name(const nlohmann::json& value) {
    if (!value.is_string()) {
        return std::unexpected(std::string("invalid type: ") + value.type_name() + ", expected a string");
    }
    // get_ref throws on any other type, so the string check must come first.
    const auto& name = value.get_ref<const std::string&>();
    if (!events::is_valid_event_name(name)) return std::unexpected(std::string(events::page_event_name_message()));
    return name;
}

std::expected<std::uint32_t, std::string> decode_u32(const nlohmann::json& value) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    // This branch must precede the signed one, because is_number_integer is also true for unsigned
    // values and the largest of them do not fit int64. 4294967295 passes; 4294967296 is refused.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= kMax) return static_cast<std::uint32_t>(number);
        return std::unexpected("invalid value: integer `" + std::to_string(number) + "`, expected u32");
    }
    if (value.is_number_integer()) {
        // Parsed text stores non-negative integers as unsigned, but values built in code may
        // hold them as signed.
        const auto number = value.get<std::int64_t>();
        if (number >= 0 && static_cast<std::uint64_t>(number) <= kMax) return static_cast<std::uint32_t>(number);
        return std::unexpected("invalid value: integer `" + std::to_string(number) + "`, expected u32");
    }
    // Floating-point numbers end here too, even whole ones: 3.0 gives "invalid type: number,
    // expected u32".
    return std::unexpected(std::string("invalid type: ") + value.type_name() + ", expected u32");
}

std::expected<std::string, std::string> event_arg(const nlohmann::json& args, std::string_view command) {
    auto value = required_arg(args, command, "event");
    if (!value) return std::unexpected(std::move(value.error()));
    // The first dereference opens the expected, the second follows the pointer into args.
    auto name = decode_event_name(**value);
    if (!name) return std::unexpected(invalid_args_error("event", command, name.error()));
    return name;
}

std::expected<ListenTarget, std::string> target_arg(const nlohmann::json& args, std::string_view command) {
    auto value = required_arg(args, command, "target");
    if (!value) return std::unexpected(std::move(value.error()));
    auto target = events::decode_listen_target(**value);
    if (!target) return std::unexpected(invalid_args_error("target", command, target.error()));
    return target;
}

std::expected<std::uint32_t, std::string> u32_arg(const nlohmann::json& args, std::string_view command,
                                                  std::string_view key) {
    auto value = required_arg(args, command, key);
    if (!value) return std::unexpected(std::move(value.error()));
    auto number = decode_u32(**value);
    if (!number) return std::unexpected(invalid_args_error(key, command, number.error()));
    return number;
}

}  // namespace kestrona::commands::event_args
