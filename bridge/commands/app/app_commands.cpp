/*
 * Answers the commands of the "app" plug-in from facts fixed when the plug-in is installed. The
 * installed handler passes the command name and body to run, which gives a result, good or bad, or
 * nothing for a name it does not know. Only a result goes out through the reply handle. The two
 * listener commands read their arguments merely to report mistakes in them and keep nothing.
 */
#include "bridge/commands/app/app_commands.h"

#include <utility>

#include "bridge/commands/support/command_result.h"
#include "bridge/transport/request_body_args.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;

// {"event": name, "handler": channel} – the handler is checked like any channel argument, so a
// page learns about a malformed call before it learns that there are no events.
CommandResult register_listener(const transport::RequestBody& body) {
    constexpr std::string_view kCommand = "register_listener";
    if (auto event = transport::string_arg(body, kCommand, "event"); !event) return std::unexpected(event.error());
    auto handler = transport::string_arg(body, kCommand, "handler");
    if (!handler) return std::unexpected(handler.error());
    // The parsed channel is dropped at once; only its failure text matters here.
    if (auto channel = transport::parse_channel_argument(*handler); !channel) {
        return std::unexpected(channel.error());
    }
    return std::unexpected(std::string(kAppEventsUnavailable));
}

// {"event": name, "channelId": id}
CommandResult remove_listener(const transport::RequestBody& body) {
    constexpr std::string_view kCommand = "remove_listener";
    if (auto event = transport::string_arg(body, kCommand, "event"); !event) return std::unexpected(event.error());
    if (auto id = transport::u32_arg(body, kCommand, "channelId"); !id) return std::unexpected(id.error());
    return std::unexpected(std::string(kAppEventsUnavailable));
}

// The optional and the result inside it mean different things: nullopt is an unknown name, while a
// failed result is a known command that still gets an answer.
std::optional<CommandResult> run(const AppFacts& facts, std::string_view command, const transport::RequestBody& body) {
    if (command == "name") return json(facts.name);
    if (command == "version") return json(facts.version);
    if (command == "identifier") return json(facts.identifier);
    if (command == "bridge_version") return json(facts.bridge_version);
    if (command == "bundle_type") return facts.bundle_type ? json(*facts.bundle_type) : json(nullptr);
    if (command == "supports_multiple_windows") return json(false);
    if (command == "register_listener") return register_listener(body);
    if (command == "remove_listener") return remove_listener(body);
    return std::nullopt;
}

}  // namespace

// The facts are moved into the handler, so they live as long as it does, and calls only read them.
void install_app_commands(transport::PluginStore& plugins, AppFacts facts) {
    plugins.add("app", [facts = std::move(facts)](const std::shared_ptr<events::PageHost>&, std::string_view command,
                                                   const transport::RequestBody& body, const transport::HeaderMap&,
                                                   transport::ReplyHandle reply, std::span<const access::CommandRule>) {
        auto result = run(facts, command, body);
        // Leaves before the reply handle is used, so a false return means that nothing was
        // answered.
        if (!result) return false;
        answer(reply, std::move(*result));
        return true;
    });
}

}  // namespace kestrona::commands
