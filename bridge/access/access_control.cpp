/*
 * Answers access questions from one fixed set of tables, with a single mutex held for the whole of
 * each call. The gate and the command check pass straight through to free functions over those
 * tables. Scope lookup does more: it finds the lists for a command's owner and for its rules, runs
 * the caller's decoder on them and returns type-erased pointers, which the scopes template casts
 * back to the entry type. Only the owner's global lists are cached.
 */
#include "bridge/access/access_control.h"

#include "bridge/access/command_key.h"

namespace kestrona::access {

AccessControl::AccessControl(AccessTables tables) : tables_(std::move(tables)) {}

GateVerdict AccessControl::gate(std::string_view command, const url::Url& request_url, std::string_view window_label,
                                std::string_view webview_label) const {
    const std::lock_guard lock(mutex_);
    return gate_request(tables_, command, request_url, window_label, webview_label);
}

std::optional<std::vector<CommandRule>> AccessControl::check(std::string_view key, std::string_view window_label,
                                                             std::string_view webview_label,
                                                             const RequestOrigin& origin) const {
    const std::lock_guard lock(mutex_);
    return check_command_access(tables_, key, window_label, webview_label, origin);
}

std::expected<AccessControl::ErasedScopes, std::string> AccessControl::erased_scopes(
    std::string_view command, std::span<const CommandRule> rules, std::type_index entry_type,
    const ErasedDecoder& decode) const {
    // Held across lookup, decoding and insertion, so two threads cannot decode the same global
    // lists at once.
    const std::lock_guard lock(mutex_);
    ErasedScopes scopes;

    const std::string_view owner = scope_owner(command);
    // The entry type is part of the key because the cached pointer is later cast to it. The owner
    // is copied into a string, since the map outlives the caller's view.
    auto cache_key = std::make_pair(std::string(owner), entry_type);
    if (auto cached = global_cache_.find(cache_key); cached != global_cache_.end()) {
        scopes.global = cached->second;
    } else {
        // A plug-in without global scope data gets empty lists.
        const auto lists = tables_.global_scopes.find(owner);
        auto decoded = decode(lists == tables_.global_scopes.end() ? ScopeLists{} : lists->second);
        if (!decoded) {
            // Failures are not kept: the same command fails again the same way next time.
            return std::unexpected(decoded.error());
        }
        // Copied here first, because the next line moves the pointer into the cache.
        scopes.global = *decoded;
        global_cache_.emplace(std::move(cache_key), std::move(*decoded));
    }

    // Rules without a scope id add nothing, so three rules with one id between them give one
    // command entry. These lists are decoded afresh on each call.
    for (const CommandRule& rule : rules) {
        if (!rule.scope_id) {
            continue;
        }
        // Every scope id of the tables names an entry; an unknown one is treated as empty lists
        // rather than trusted.
        const auto lists = tables_.command_scopes.find(*rule.scope_id);
        auto decoded = decode(lists == tables_.command_scopes.end() ? ScopeLists{} : lists->second);
        if (!decoded) {
            return std::unexpected(decoded.error());
        }
        scopes.command.push_back(std::move(*decoded));
    }
    return scopes;
}

}  // namespace kestrona::access
