// The four commands of the plug-in "event", as pages call them: "listen", "unlisten", "emit"
// and "emit_to". They take the decoded JSON arguments and the calling web view, run on the
// bridge's worker pool (any thread, concurrently) and answer a JSON value or a failure text.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/commands/support/command_result.h"
#include "bridge/events/listener_registry.h"
#include "bridge/events/page_host.h"

namespace kestrona::commands {

inline constexpr std::string_view kEventPluginName = "event";

// {"event", "target", "handler"} → the new listener id.
CommandResult listen_command(events::ListenerRegistry& bus, events::PageHost& caller, const nlohmann::json& args);
// {"event", "eventId"} → null.
CommandResult unlisten_command(events::ListenerRegistry& bus, events::PageHost& caller, const nlohmann::json& args);
// {"event", "payload"?} → null.
CommandResult emit_command(events::ListenerRegistry& bus, events::PageHost& caller, const nlohmann::json& args);
// {"target", "event", "payload"?} → null.
CommandResult emit_to_command(events::ListenerRegistry& bus, events::PageHost& caller, const nlohmann::json& args);

// Runs the command named `command` (the bare name, without the plug-in prefix); nothing when
// the plug-in has no such command.
std::optional<CommandResult> run_event_command(events::ListenerRegistry& bus, events::PageHost& caller,
                                               std::string_view command, const nlohmann::json& args);

}  // namespace kestrona::commands
