/*
 * Builds a handler that rejects a fixed set of command names with one message and returns false
 * for others, leaving their reply untouched.
 */
#include "bridge/commands/support/unavailable_plugin.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrona::commands {

transport::CommandHandler unavailable_commands(std::initializer_list<std::string_view> commands, std::string message) {
    // The names are copied into owned strings because the initializer list's array does not
    // outlive the call.
    return [known = std::vector<std::string>(commands.begin(), commands.end()), message = std::move(message)](
               const std::shared_ptr<events::PageHost>&, std::string_view command, const transport::RequestBody&,
               const transport::HeaderMap&, transport::ReplyHandle reply, std::span<const access::CommandRule>) {
        if (std::ranges::find(known, command) == known.end()) return false;
        reply.reject(message);
        return true;
    };
}

}  // namespace kestrona::commands
