/*
 * Checks a command on the calling thread and leaves running it to the pool. An unknown name or a
 * raw-bytes body is settled at once; otherwise a posted task runs the command and answers through
 * its copy of the reply.
 */
#include "bridge/transport/event_plugin.h"

#include <string>

#include "bridge/events/page_commands.h"
#include "bridge/transport/command_args.h"

namespace kestrona::transport {
namespace {

// The first argument each command reads, named when the page sent raw bytes instead.
const char* first_key(std::string_view command) {
    if (command == "listen" || command == "unlisten" || command == "emit") return "event";
    if (command == "emit_to") return "target";
    return nullptr;
}

}  // namespace

CommandHandler event_plugin(events::ListenerRegistry& bus, WorkerPool& pool) {
    return [&bus, &pool](const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                         const RequestBody& body, const HeaderMap&, ReplyHandle reply,
                         std::span<const access::CommandRule>) {
        const char* key = first_key(command);
        // The reply is left untouched here: PluginStore turns false into unknown_command, and
        // dispatch then sends the rejection.
        if (key == nullptr) return false;
        const auto* args = std::get_if<nlohmann::json>(&body);
        if (args == nullptr) {
            reply.reject(bytes_payload_message(command, key));
            return true;
        }
        // The task can outlive this call, so it copies the name and arguments and shares ownership
        // of the page host.
        pool.post([&bus, webview, name = std::string(command), args = *args, reply] {
            // An empty result means no such command; a filled one holds either the JSON answer or
            // an error.
            auto result = events::run_event_command(bus, *webview, name, args);
            if (!result) {
                reply.reject("Command " + name + " not found");
            } else if (*result) {
                reply.respond_json(**result);
            } else {
                reply.reject(result->error());
            }
        });
        return true;
    };
}

}  // namespace kestrona::transport
