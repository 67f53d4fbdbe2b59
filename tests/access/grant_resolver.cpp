/*
 * Turns catalogues and capabilities into access tables in two steps. Resolver first expands each
 * identifier of a capability, following sets into their members, into a flat list of permissions;
 * resolve_grants then files each permission's commands and scope data under its plug-in. Order is
 * kept throughout and repeated entries are dropped, because the results are compared as ordered
 * lists. The first identifier that cannot be resolved ends the whole run with an error text and no
 * tables.
 */
#include "tests/access/grant_resolver.h"

#include <algorithm>
#include <set>

#include "bridge/access/command_key.h"

namespace kestrona::access::testing {
namespace {

// Points into the catalogues instead of copying the grant, so the catalogues must outlive the
// list.
struct GrantedPermission {
    std::string ns;
    const NamedGrant* grant;
};

// Holds the catalogues by reference and remembers which sets are being expanded at the moment, so
// it must not outlive the catalogues.
class Resolver {
public:
    explicit Resolver(const GrantCatalogues& catalogues) : catalogues_(catalogues) {}

    // Expands one identifier into the permissions it stands for, in order. An identifier without
    // ":" belongs to `current_ns`; one with ":" is a full name whose last piece is local.
    std::expected<void, std::string> expand(const std::string& identifier, const std::string& current_ns,
                                            std::vector<GrantedPermission>& out) {
        std::string ns = current_ns;
        std::string local = identifier;
        // The split is at the last colon because namespaces may contain colons themselves:
        // "core:window:allow-title" gives "core:window" and "allow-title".
        if (const auto colon = identifier.rfind(':'); colon != std::string::npos) {
            ns = identifier.substr(0, colon);
            local = identifier.substr(colon + 1);
        }
        const auto catalog = catalogues_.find(ns);
        if (catalog == catalogues_.end()) {
            return std::unexpected("unknown namespace " + ns + " in " + identifier);
        }
        const std::string full = ns + ":" + local;
        // Finding a set that is still open means it was reached through its own members; without
        // this check the recursion would not end.
        if (expanding_.contains(full)) {
            return std::unexpected("grant set " + full + " includes itself");
        }
        const GrantSet* set = nullptr;
        // The name "default" is reserved for the default set, and a named set is looked up before
        // a permission with the same name.
        if (local == "default") {
            if (!catalog->second.default_set) {
                return std::unexpected("namespace " + ns + " has no default set");
            }
            set = &*catalog->second.default_set;
        } else if (const auto named = catalog->second.sets.find(local); named != catalog->second.sets.end()) {
            set = &named->second;
        }
        if (set != nullptr) {
            expanding_.insert(full);
            for (const std::string& member : set->permissions) {
                // Members are expanded with this set's namespace, so bare identifiers inside it
                // are looked up here and not in the namespace that referred to the set.
                if (auto expanded = expand(member, ns, out); !expanded) {
                    return expanded;
                }
            }
            // Only the current path is tracked, so two different sets may both include this one
            // without being taken for a cycle.
            expanding_.erase(full);
            return {};
        }
        const auto permission = catalog->second.permissions.find(local);
        if (permission == catalog->second.permissions.end()) {
            return std::unexpected("unknown permission " + full);
        }
        out.push_back({ns, &permission->second});
        return {};
    }

private:
    const GrantCatalogues& catalogues_;
    std::set<std::string> expanding_;
};

std::vector<UncompiledRule> rules_of(const Capability& capability, std::optional<std::uint64_t> scope_id) {
    const UncompiledRule base{.window_labels = capability.window_labels,
                        .webview_labels = capability.webview_labels,
                        .scope_id = scope_id};
    // A capability with remote addresses gives one rule for each address and no local rule. A
    // command open to both local pages and a remote address therefore needs two capabilities.
    if (!capability.remote_urls) {
        return {base};
    }
    std::vector<UncompiledRule> rules;
    for (const std::string& url : *capability.remote_urls) {
        UncompiledRule remote = base;
        remote.remote_url = url;
        rules.push_back(std::move(remote));
    }
    return rules;
}

// Appends only what is not yet there, so a permission reached twice leaves one rule, in the place
// where it first appeared.
void add_rules(std::vector<UncompiledRule>& list, const std::vector<UncompiledRule>& rules) {
    for (const UncompiledRule& rule : rules) {
        if (std::ranges::find(list, rule) == list.end()) {
            list.push_back(rule);
        }
    }
}

// An absent list counts as an empty one and adds nothing.
void add_items(std::vector<ScopeItem>& list, const std::optional<std::vector<ScopeItem>>& items) {
    for (const ScopeItem& item : items.value_or(std::vector<ScopeItem>{})) {
        if (std::ranges::find(list, item) == list.end()) {
            list.push_back(item);
        }
    }
}

}  // namespace

std::expected<ResolvedTables, std::string> resolve_grants(const GrantCatalogues& catalogues,
                                                          const std::vector<Capability>& capabilities) {
    ResolvedTables tables;
    Resolver resolver(catalogues);
    for (const Capability& capability : capabilities) {
        std::vector<GrantedPermission> granted;
        for (const std::string& identifier : capability.permissions) {
            if (auto expanded = resolver.expand(identifier, "", granted); !expanded) {
                return std::unexpected(expanded.error());
            }
        }
        for (const auto& [ns, grant] : granted) {
            const std::string plugin = namespace_plugin(ns);
            // Presence decides here, not content: a list that is given but empty still counts as
            // scope data.
            const bool scoped = grant->scope_allow || grant->scope_deny;
            const bool has_commands = !grant->commands_allowed.empty() || !grant->commands_denied.empty();
            std::optional<std::uint64_t> scope_id;
            if (scoped && !has_commands) {
                // Scope data without commands applies to the whole plug-in.
                ScopeLists& global = tables.global_scopes[plugin];
                add_items(global.allow, grant->scope_allow);
                add_items(global.deny, grant->scope_deny);
            } else if (scoped) {
                // The id is the number of scope entries so far, giving 0, 1, 2 and so on. It has
                // to be read before the next line, which creates the entry and raises the size.
                scope_id = tables.command_scopes.size();
                ScopeLists& lists = tables.command_scopes[*scope_id];
                add_items(lists.allow, grant->scope_allow);
                add_items(lists.deny, grant->scope_deny);
            }
            // The rules are built after the scope branch because they carry the id chosen there;
            // it stays empty for global scope data and for permissions without any.
            const std::vector<UncompiledRule> rules = rules_of(capability, scope_id);
            for (const std::string& command : grant->commands_allowed) {
                add_rules(tables.allowed[command_key(plugin, command)], rules);
            }
            for (const std::string& command : grant->commands_denied) {
                add_rules(tables.denied[command_key(plugin, command)], rules);
            }
        }
    }
    return tables;
}

}  // namespace kestrona::access::testing
