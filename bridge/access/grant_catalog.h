// What one namespace of commands offers to be granted: a permission to allow and one to deny
// each of its commands, any scoped permissions, and the default set that a grant of the
// namespace's "default" stands for.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bridge/access/scope_lists.h"

namespace kestrona::access {

struct NamedGrant {
    std::string identifier;
    std::vector<std::string> commands_allowed{};
    std::vector<std::string> commands_denied{};
    std::optional<std::vector<ScopeItem>> scope_allow{};
    std::optional<std::vector<ScopeItem>> scope_deny{};
    std::optional<std::string> description{};
    // Platforms the grant is restricted to; absent means everywhere.
    std::optional<std::vector<std::string>> platforms{};

    friend bool operator==(const NamedGrant&, const NamedGrant&) = default;
};

// A named list of permission identifiers. Inside a namespace's own set an identifier is local to
// that namespace; an identifier holding ":" names another namespace's permission or set in full.
struct GrantSet {
    std::string identifier;
    std::string description{};
    std::vector<std::string> permissions{};

    friend bool operator==(const GrantSet&, const GrantSet&) = default;
};

struct GrantCatalog {
    std::optional<GrantSet> default_set;
    std::map<std::string, NamedGrant, std::less<>> permissions;
    std::map<std::string, GrantSet, std::less<>> sets;

    friend bool operator==(const GrantCatalog&, const GrantCatalog&) = default;
};

using GrantCatalogues = std::map<std::string, GrantCatalog, std::less<>>;

// The plug-in name whose commands a namespace holds: a core namespace drops its "core:" prefix,
// any other namespace is its own plug-in name.
[[nodiscard]] std::string namespace_plugin(std::string_view ns);

}  // namespace kestrona::access
