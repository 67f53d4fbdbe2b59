/*
 * Turns a command's outcome into the page's reply, a JSON value or a rejection, and builds
 * prefixed messages for native failures.
 */
#include "bridge/commands/support/command_result.h"

#include <utility>

namespace kestrona::commands {

std::string runtime_error(std::string_view native_message) {
    std::string message(kRuntimeErrorPrefix);
    message.append(native_message);
    return message;
}

void answer(const transport::ReplyHandle& reply, CommandResult result) {
    if (result) {
        reply.respond_json(*result);
    } else {
        reply.reject(result.error());
    }
}

}  // namespace kestrona::commands
