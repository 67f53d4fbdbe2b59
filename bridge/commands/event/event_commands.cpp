#include "bridge/commands/event/event_commands.h"

#include <array>
#include <utility>

#include "bridge/commands/event/bus_commands.h"
#include "bridge/commands/support/pool_task.h"
#include "bridge/transport/request_body_args.h"

namespace kestrona::commands {
namespace {

struct EventCommand {
    std::string_view name;
    // The argument each command reads first; a bytes body fails on it.
    std::string_view first_key;
};

constexpr std::array<EventCommand, 4> kEventCommands{{
    {"listen", "event"},
    {"unlisten", "event"},
    {"emit", "event"},
    {"emit_to", "target"},
}};

// The pointer leads into the static table, so a task may keep it after the handler has returned.
const EventCommand* find_command(std::string_view name) {
    for (const EventCommand& command : kEventCommands) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

}  // namespace

void install_event_commands(transport::PluginStore& plugins, transport::WorkerPool& pool,
                            events::ListenerRegistry& bus) {
    plugins.add(std::string(kEventPluginName),
                [&pool, &bus](const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                              const transport::RequestBody& body, const transport::HeaderMap&,
                              transport::ReplyHandle reply, std::span<const access::CommandRule>) {
                    const EventCommand* known = find_command(command);
                    if (known == nullptr) return false;
                    answer_on_pool(pool, std::move(reply),
                                   [&bus, webview, known, body]() -> CommandResult {
                                       const auto* args = std::get_if<nlohmann::json>(&body);
                                       if (args == nullptr) {
                                           return std::unexpected(
                                               transport::bytes_payload_message(known->name, known->first_key));
                                       }
                                       auto result = run_event_command(bus, *webview, known->name, *args);
                                       if (!result) return std::unexpected(std::string("unknown event command"));
                                       return std::move(*result);
                                   });
                    return true;
                });
}

}  // namespace kestrona::commands
