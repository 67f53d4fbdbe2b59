/*
 * Runs the opener's page commands as pool tasks that decode the arguments and reach the desktop
 * through replaceable actions. Opening an address and opening a path share one sequence, which
 * differs only in the argument's key and the admission function; revealing items decodes a list
 * and hands both actions to the file manager code. Each step that fails ends the command with its
 * error text, so the open action runs only after decoding and admission have succeeded.
 */
#include "desktop/commands/opener/opener_commands.h"

#include <utility>
#include <vector>

#include "bridge/commands/support/pool_task.h"
#include "bridge/transport/request_body_args.h"
#include "desktop/commands/opener/opener_decisions.h"
#include "desktop/opener/open.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;
using transport::RequestBody;
using Scopes = access::CommandScopes<access::OpenerScopeEntry>;

// Owns what the task needs after the handler has returned, since the handler itself gets the
// command as a view, the rules as a span and the body by reference.
struct Request {
    std::string full_command;  // the key the scope data belongs to
    std::string command;
    RequestBody body;
    std::vector<access::CommandRule> rules;
};

CommandResult null_or_error(std::expected<void, std::string> outcome) {
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    return json(nullptr);
}

// Opens `target` once `admit` has accepted it against the command's scope data.
template <class Admit>
CommandResult open_admitted(const access::AccessControl& access, const OpenerActions& actions, const Request& request,
                            std::string_view target_key, Admit admit) {
    auto target = transport::string_arg(request.body, request.command, target_key);
    if (!target) return std::unexpected(std::move(target.error()));
    // There are two layers here: an error ends the command, while a success may still hold no
    // program, which is passed on as an absent optional.
    auto program = transport::optional_string_arg(request.body, request.command, "with");
    if (!program) return std::unexpected(std::move(program.error()));

    // The scope data is looked up by the full command name and the rules that came with this call,
    // not by the short name used for the arguments.
    auto scopes = access.scopes<access::OpenerScopeEntry>(request.full_command, request.rules,
                                                          access::opener_scope_decoder());
    if (!scopes) return std::unexpected(std::move(scopes.error()));
    auto admitted = admit(*scopes, *target, *program);
    if (!admitted) return std::unexpected(std::move(admitted.error()));
    // Opens the text that the admission returned rather than the page's argument, with the same
    // program that the admission judged.
    return null_or_error(actions.open(*admitted, *program));
}

// All or nothing: if the second of three elements does not decode, the first is dropped too and
// the caller gets only the error. An empty array passes here and is refused later by reveal_items.
std::expected<std::vector<std::string>, std::string> paths_arg(const RequestBody& body, std::string_view command) {
    auto value = transport::required_arg(body, command, "paths");
    if (!value) return std::unexpected(std::move(value.error()));
    if (!(*value)->is_array()) {
        // For {"paths": "/a"} the reason reads "invalid type: string, expected a sequence".
        return std::unexpected(transport::invalid_args_message(
            "paths", command, "invalid type: " + std::string((*value)->type_name()) + ", expected a sequence"));
    }
    std::vector<std::string> paths;
    for (const json& item : **value) {
        auto path = transport::decode_string(item);
        if (!path) return std::unexpected(transport::invalid_args_message("paths", command, path.error()));
        paths.push_back(std::move(*path));
    }
    return paths;
}

CommandResult run(const access::AccessControl& access, const OpenerActions& actions, const Request& request) {
    if (request.command == "open_url") return open_admitted(access, actions, request, "url", admitted_url);
    if (request.command == "open_path") return open_admitted(access, actions, request, "path", admitted_path);
    // Only "reveal_item_in_dir" is left at this point, because known admits three names and two
    // have returned above. A name added to known without its own branch here would be run as a
    // reveal.
    auto paths = paths_arg(request.body, request.command);
    if (!paths) return std::unexpected(std::move(paths.error()));
    return null_or_error(file_manager::reveal_items(*paths, actions.show_items, actions.open));
}

bool known(std::string_view command) {
    return command == "open_url" || command == "open_path" || command == "reveal_item_in_dir";
}

}  // namespace

OpenerActions desktop_opener_actions() {
    return {
        .open = [](const std::string& target,
                   const std::optional<std::string>& program) { return opener::open(target, program); },
        .show_items = file_manager::show_items_over_dbus,
    };
}

void install_opener_commands(transport::PluginStore& plugins, transport::WorkerPool& pool,
                             const access::AccessControl& access, OpenerActions actions) {
    plugins.add("opener", [&pool, &access, actions = std::move(actions)](
                              const std::shared_ptr<events::PageHost>&, std::string_view command,
                              const RequestBody& body, const transport::HeaderMap&, transport::ReplyHandle reply,
                              std::span<const access::CommandRule> rules) {
        if (!known(command)) return false;
        // Built before the reply is moved into the task, because reply.command() supplies the
        // scope key.
        Request request{
            .full_command = reply.command(),
            .command = std::string(command),
            .body = body,
            .rules = std::vector<access::CommandRule>(rules.begin(), rules.end()),
        };
        // Each task gets its own copy of the actions, while the access control is only referenced
        // and must still exist when the task runs.
        answer_on_pool(pool, std::move(reply), [&access, actions, request = std::move(request)] {
            return run(access, actions, request);
        });
        return true;
    });
}

}  // namespace kestrona::commands
