/*
 * Decides whether a command may run: the denied rules are tried first, then the allowed ones, and
 * a key without a fitting allowed rule is refused. A rule's context must be of the same kind as
 * the origin, local or remote, before any address is tested. The answer holds the admitting rules
 * themselves, so their scope ids reach the caller.
 */
#include "bridge/access/command_access.h"

#include <algorithm>

#include "bridge/access/label_pattern.h"

namespace kestrona::access {
namespace {

// A local rule serves local pages only; a remote rule serves remote pages whose address its
// pattern accepts.
bool context_matches(const CallerContext& context, const RequestOrigin& origin) {
    if (is_local(context)) {
        return !is_remote(origin);
    }
    const auto* remote = std::get_if<RemoteOrigin>(&origin);
    const auto& pattern = std::get<RemoteContext>(context).pattern;
    return remote != nullptr && pattern != nullptr && pattern->test(remote->url);
}

// An empty list matches no label, so an allowed rule with neither window nor web-view patterns
// admits nothing.
bool any_label_matches(const std::vector<std::string>& patterns, std::string_view label) {
    return std::ranges::any_of(patterns, [label](const std::string& pattern) { return label_matches(pattern, label); });
}

bool labels_match(const CommandRule& rule, std::string_view window_label, std::string_view webview_label) {
    return any_label_matches(rule.webview_labels, webview_label) || any_label_matches(rule.window_labels, window_label);
}

}  // namespace

std::optional<std::vector<CommandRule>> check_command_access(const AccessTables& tables, std::string_view key,
                                                             std::string_view window_label,
                                                             std::string_view webview_label,
                                                             const RequestOrigin& origin) {
    if (const auto denied = tables.denied.find(key); denied != tables.denied.end()) {
        // A denial is judged on the origin alone. The labels of a denied rule are not consulted,
        // so one match refuses the key for every window and web view.
        const bool refused = std::ranges::any_of(
            denied->second, [&origin](const CommandRule& rule) { return context_matches(rule.context, origin); });
        if (refused) {
            return std::nullopt;
        }
    }
    const auto allowed = tables.allowed.find(key);
    if (allowed == tables.allowed.end()) {
        return std::nullopt;
    }
    std::vector<CommandRule> kept;
    for (const CommandRule& rule : allowed->second) {
        if (context_matches(rule.context, origin) && labels_match(rule, window_label, webview_label)) {
            kept.push_back(rule);
        }
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    return kept;
}

}  // namespace kestrona::access
