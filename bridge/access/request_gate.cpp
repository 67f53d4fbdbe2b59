#include "bridge/access/request_gate.h"

#include "bridge/access/command_access.h"
#include "bridge/access/command_key.h"
#include "bridge/access/request_origin.h"

namespace kestrona::access {

GateVerdict gate_request(const AccessTables& tables, std::string_view command, const url::Url& request_url,
                         std::string_view window_label, std::string_view webview_label) {
    const RequestOrigin origin = classify_origin(request_url);
    // Plug-in commands are always checked. Application commands are checked only when they come
    // from a remote page or the application put them under access control itself.
    const bool checked = is_plugin_command(command) || tables.app_commands_guarded || is_remote(origin);
    if (!checked || command == kChannelFetchKey) {
        return PassUnchecked{};
    }
    auto rules = check_command_access(tables, command, window_label, webview_label, origin);
    if (!rules) {
        return Refused{refusal_message(command)};
    }
    return PassWithRules{std::move(*rules)};
}

}  // namespace kestrona::access
