/*
 * Answers the deep-link page commands by checking the command name in the plug-in handler and
 * doing the work in a pool task. The handler returns false for a name it does not know; otherwise
 * it moves the reply into the task and returns true before the outcome is known. Inside the task,
 * run picks the operation and turns its result into JSON or an error text.
 */
#include "desktop/commands/deep_link/deep_link_commands.h"

#include <utility>

#include "bridge/commands/support/pool_task.h"
#include "bridge/transport/request_body_args.h"
#include "desktop/registration/scheme_query.h"
#include "desktop/registration/scheme_registration.h"
#include "desktop/registration/scheme_unregistration.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;

CommandResult null_or_error(const deep_link::RegistrationResult& result) {
    if (!result) return std::unexpected(result.error().message);
    return json(nullptr);
}

// An absent result means only that the name is none of the four commands; a command that failed is
// a present result holding an error.
std::optional<CommandResult> run(const deep_link::DeepLinkState& state, std::string_view command,
                                 const transport::RequestBody& body) {
    if (command == "get_current") return deep_link::get_current(state);
    // Checked before the argument is read, so that an unknown name is not reported as a problem
    // with "protocol".
    if (command != "register" && command != "unregister" && command != "is_registered") return std::nullopt;

    auto protocol = transport::string_arg(body, command, "protocol");
    if (!protocol) return std::unexpected(std::move(protocol.error()));
    if (command == "register") return null_or_error(deep_link::register_scheme(state, *protocol));
    if (command == "unregister") return null_or_error(deep_link::unregister_scheme(*protocol));
    auto registered = deep_link::is_scheme_registered(*protocol);
    if (!registered) return std::unexpected(std::move(registered.error().message));
    return json(*registered);
}

// Must list the same names as run: one missing here never reaches it, and one missing there is
// accepted and then answered with the unknown-command error.
bool known(std::string_view command) {
    return command == "get_current" || command == "register" || command == "unregister" ||
           command == "is_registered";
}

}  // namespace

void install_deep_link_commands(transport::PluginStore& plugins, transport::WorkerPool& pool,
                                std::shared_ptr<const deep_link::DeepLinkState> state) {
    plugins.add("deep-link", [&pool, state = std::move(state)](
                                 const std::shared_ptr<events::PageHost>&, std::string_view command,
                                 const transport::RequestBody& body, const transport::HeaderMap&,
                                 transport::ReplyHandle reply, std::span<const access::CommandRule>) {
        if (!known(command)) return false;
        // The command is copied into a string because the view may not outlive this call, while
        // the task runs later.
        answer_on_pool(pool, std::move(reply), [state, command = std::string(command), body]() -> CommandResult {
            return run(*state, command, body).value_or(std::unexpected(std::string("unknown deep-link command")));
        });
        return true;
    });
}

}  // namespace kestrona::commands
