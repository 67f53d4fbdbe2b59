// The access tables as the running shell holds them: behind one lock, judged for every request
// and consulted for scope data by commands running on any thread.
#pragma once

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "bridge/access/access_tables.h"
#include "bridge/access/command_access.h"
#include "bridge/access/request_gate.h"
#include "bridge/access/scope_entries.h"

namespace kestrona::access {

class AccessControl {
public:
    explicit AccessControl(AccessTables tables);

    AccessControl(const AccessControl&) = delete;
    AccessControl& operator=(const AccessControl&) = delete;

    // The request gate (see request_gate.h), holding the lock for its one check.
    [[nodiscard]] GateVerdict gate(std::string_view command, const url::Url& request_url,
                                   std::string_view window_label, std::string_view webview_label) const;

    [[nodiscard]] std::optional<std::vector<CommandRule>> check(std::string_view key, std::string_view window_label,
                                                                std::string_view webview_label,
                                                                const RequestOrigin& origin) const;

    // The scope data of a running command, decoded with its plug-in's `decode`: the global lists
    // of the command's plug-in ("__app-acl__" for an application command) and the command lists
    // of the admitting rules that carry a scope id. Decoded global lists are kept for the rest of
    // the run. `decode` runs under the lock and must not call back into this object.
    template <class Entry>
    [[nodiscard]] std::expected<CommandScopes<Entry>, std::string> scopes(std::string_view command,
                                                                          std::span<const CommandRule> rules,
                                                                          const ScopeDecoder<Entry>& decode) const;

    // The tables never change after construction, so reading them needs no lock.
    [[nodiscard]] const AccessTables& tables() const { return tables_; }

private:
    using ErasedEntries = std::shared_ptr<const void>;
    using ErasedDecoder = std::function<std::expected<ErasedEntries, std::string>(const ScopeLists&)>;

    struct ErasedScopes {
        ErasedEntries global;
        std::vector<ErasedEntries> command;
    };

    [[nodiscard]] std::expected<ErasedScopes, std::string> erased_scopes(std::string_view command,
                                                                         std::span<const CommandRule> rules,
                                                                         std::type_index entry_type,
                                                                         const ErasedDecoder& decode) const;

    const AccessTables tables_;
    mutable std::mutex mutex_;
    // Decoded global lists by plug-in and entry form.
    mutable std::map<std::pair<std::string, std::type_index>, ErasedEntries> global_cache_;
};

template <class Entry>
std::expected<CommandScopes<Entry>, std::string> AccessControl::scopes(std::string_view command,
                                                                       std::span<const CommandRule> rules,
                                                                       const ScopeDecoder<Entry>& decode) const {
    const ErasedDecoder erased = [&decode](const ScopeLists& lists) -> std::expected<ErasedEntries, std::string> {
        auto entries = decode_scope_lists<Entry>(lists, decode);
        if (!entries) {
            return std::unexpected(entries.error());
        }
        return std::make_shared<const ScopeEntries<Entry>>(std::move(*entries));
    };
    auto found = erased_scopes(command, rules, std::type_index(typeid(Entry)), erased);
    if (!found) {
        return std::unexpected(found.error());
    }
    // Every erased pointer was made by `erased` above for this very Entry type.
    CommandScopes<Entry> result{.global = std::static_pointer_cast<const ScopeEntries<Entry>>(found->global)};
    result.command.reserve(found->command.size());
    for (const ErasedEntries& entries : found->command) {
        result.command.push_back(std::static_pointer_cast<const ScopeEntries<Entry>>(entries));
    }
    return result;
}

}  // namespace kestrona::access
