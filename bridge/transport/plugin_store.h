// The plug-ins that own the bridge's commands, looked up by name in registration order.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/access/command_rule.h"
#include "bridge/events/page_host.h"
#include "bridge/transport/header_map.h"
#include "bridge/transport/reply_handle.h"
#include "bridge/transport/request_body.h"

namespace kestrona::transport {

// One invocation of a plug-in: the calling web view, the bare command (the text after "|"),
// the arguments, the request headers, the handle to answer through and the access rules that
// admitted the request (empty when it passed unchecked), which a command needs to look up its
// scopes. Returns whether the plug-in knows the command; when it does, it must answer through
// the handle, at once or later (for example from a task on the worker pool). A handler runs on
// the UI thread while the plug-in store is locked: it must not register plug-ins or dispatch
// requests itself.
using CommandHandler =
    std::function<bool(const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                       const RequestBody& body, const HeaderMap& headers, ReplyHandle reply,
                       std::span<const access::CommandRule> rules)>;

enum class PluginCall {
    handled,
    unknown_plugin,
    unknown_command,
};

class PluginStore {
public:
    // Adds a plug-in after those registered before it. Of two plug-ins with one name, the first
    // registered answers.
    void add(std::string name, CommandHandler handler);

    // The handler of application commands (names without "plugin:"). Without one, the
    // application knows no command.
    void set_application_handler(CommandHandler handler);

    // Looks the plug-in up and calls it, holding the store's lock throughout.
    PluginCall call_plugin(std::string_view plugin, const std::shared_ptr<events::PageHost>& webview,
                           std::string_view command, const RequestBody& body, const HeaderMap& headers,
                           const ReplyHandle& reply, std::span<const access::CommandRule> rules) const;

    // Calls the application handler; false when there is none or it does not know the command.
    bool call_application(const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                          const RequestBody& body, const HeaderMap& headers, const ReplyHandle& reply,
                          std::span<const access::CommandRule> rules) const;

    [[nodiscard]] std::vector<std::string> names() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, CommandHandler>> plugins_;
    CommandHandler application_;
};

}  // namespace kestrona::transport
