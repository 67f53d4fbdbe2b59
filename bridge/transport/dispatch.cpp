/*
 * Takes one request from the key check through access control to a handler, stopping at the first
 * step that turns it away. Until the key has matched, the sink is used directly; afterwards the
 * ReplyHandle owns it, and refusals, failed lookups and handlers answer through that handle. The
 * command name then picks the route: a plug-in name goes to the plug-in store's entry, any other
 * to the application handler.
 */
#include "bridge/transport/dispatch.h"

#include <cstdio>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/transport/command_name.h"
#include "bridge/transport/reply_handle.h"
#include "platform/key/key_compare.h"

namespace kestrona::transport {
namespace {

// The only diagnostic the transport writes. A fixed text, so that no part of the request (which
// the page controls) or of either key can reach the log.
void report_wrong_invoke_key() {
    std::fputs("kestrona: refused a bridge request that presented a wrong invoke key\n", stderr);
    std::fflush(stderr);
}

}  // namespace

void dispatch(Transport& transport, const std::shared_ptr<events::PageHost>& webview, BridgeRequest request,
              std::unique_ptr<ReplySink> sink) {
    if (!key::keys_equal(transport.invoke_key(), request.invoke_key)) {
        report_wrong_invoke_key();
        sink->release_unanswered(Unanswered::wrong_invoke_key);
        return;
    }

    const access::GateVerdict verdict = transport.access().gate(request.command, request.url, webview->window_label(),
                                                                webview->webview_label());
    const ReplyHandle reply(webview, request.command, request.callback, request.error, std::move(sink));
    if (const auto* refused = std::get_if<access::Refused>(&verdict)) {
        reply.reject(refused->message);
        return;
    }
    // Stays empty when the verdict is neither a refusal nor a PassWithRules; the handler then
    // receives no rules.
    std::span<const access::CommandRule> rules;
    if (const auto* admitted = std::get_if<access::PassWithRules>(&verdict)) rules = admitted->rules;

    const PluginStore& plugins = transport.plugins();
    // Both parts are views into request.command, which must stay unchanged while they are used:
    // "plugin:event|listen" gives "event" and "listen".
    if (const auto plugin = split_plugin_command(request.command)) {
        switch (plugins.call_plugin(plugin->plugin, webview, plugin->command, request.body, request.headers, reply,
                                    rules)) {
        case PluginCall::handled:
            return;
        case PluginCall::unknown_plugin:
            reply.reject("plugin " + std::string(plugin->plugin) + " not found");
            return;
        case PluginCall::unknown_command:
            reply.reject("Command " + std::string(plugin->command) + " not found");
            return;
        }
        // Keeps a plug-in name from falling through to the application handler if the result
        // matches no case above.
        return;
    }
    if (!plugins.call_application(webview, request.command, request.body, request.headers, reply, rules)) {
        reply.reject("Command " + request.command + " not found");
    }
}

}  // namespace kestrona::transport
