/*
 * Turns the decoded arguments of a page's event calls into calls on the listener registry.
 * run_event_command picks the handler by name, and each handler reads its required arguments in
 * turn, returning the first failure as its result. The registry is therefore reached only once
 * they have all decoded. Listening answers the new id; the others answer null on success.
 */
#include "bridge/commands/event/bus_commands.h"

#include "bridge/commands/event/event_command_args.h"

namespace kestrona::commands {
namespace {

// Returns a reference into args or to the shared static null, so the payload is not copied here
// and args must outlive the result. A missing payload and an explicit null give the same value.
// The static is const and its initialisation is thread-safe, which matters because commands run
// concurrently.
const nlohmann::json& payload_or_null(const nlohmann::json& args) {
    static const nlohmann::json null_payload;
    const nlohmann::json* payload = event_args::optional_arg(args, "payload");
    return payload ? *payload : null_payload;
}

CommandResult null_or_error(std::expected<void, std::string> outcome) {
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    return nlohmann::json(nullptr);
}

}  // namespace

CommandResult listen_command(events::ListenerRegistry& bus, events::PageHost& caller, const nlohmann::json& args) {
    constexpr std::string_view kCommand = "listen";
    auto event = event_args::event_arg(args, kCommand);
    if (!event) return std::unexpected(std::move(event.error()));
    auto target = event_args::target_arg(args, kCommand);
    if (!target) return std::unexpected(std::move(target.error()));
    auto handler = event_args::u32_arg(args, kCommand, "handler");
    if (!handler) return std::unexpected(std::move(handler.error()));

    // The registry may refuse as well; its text reaches the page unchanged.
    auto id = bus.listen_in_page(caller, *event, *target, *handler);
    if (!id) return std::unexpected(std::move(id.error()));
    return nlohmann::json(*id);
}

CommandResult unlisten_command(events::ListenerRegistry& bus, events::PageHost&, const nlohmann::json& args) {
    constexpr std::string_view kCommand = "unlisten";
    auto event = event_args::event_arg(args, kCommand);
    if (!event) return std::unexpected(std::move(event.error()));
    auto id = event_args::u32_arg(args, kCommand, "eventId");
    if (!id) return std::unexpected(std::move(id.error()));

    // The answer reports nothing about the removal: the page gets null whenever both arguments
    // decode.
    bus.unlisten_in_page(*event, *id);
    return nlohmann::json(nullptr);
}

CommandResult emit_command(events::ListenerRegistry& bus, events::PageHost&, const nlohmann::json& args) {
    auto event = event_args::event_arg(args, "emit");
    if (!event) return std::unexpected(std::move(event.error()));
    // No predicate is given here, whereas emit_to derives one from its target.
    return null_or_error(bus.emit_checked(*event, payload_or_null(args), {}));
}

CommandResult emit_to_command(events::ListenerRegistry& bus, events::PageHost&, const nlohmann::json& args) {
    constexpr std::string_view kCommand = "emit_to";
    // The target is read before the event, so a call lacking both is told about "target"; listen
    // would name "event" first.
    auto target = event_args::target_arg(args, kCommand);
    if (!target) return std::unexpected(std::move(target.error()));
    auto event = event_args::event_arg(args, kCommand);
    if (!event) return std::unexpected(std::move(event.error()));
    return null_or_error(bus.emit_checked(*event, payload_or_null(args), events::predicate_for(*target)));
}

std::optional<CommandResult> run_event_command(events::ListenerRegistry& bus, events::PageHost& caller,
                                               std::string_view command, const nlohmann::json& args) {
    if (command == "listen") return listen_command(bus, caller, args);
    if (command == "unlisten") return unlisten_command(bus, caller, args);
    if (command == "emit") return emit_command(bus, caller, args);
    if (command == "emit_to") return emit_to_command(bus, caller, args);
    return std::nullopt;
}

}  // namespace kestrona::commands
