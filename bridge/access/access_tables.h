// The access tables: built once with the manifest, with every address pattern compiled, and
// read-only afterwards.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/access/command_rule.h"
#include "bridge/access/grant_catalog.h"
#include "bridge/access/scope_lists.h"

namespace kestrona::access {

using RuleTable = std::map<std::string, std::vector<CommandRule>, std::less<>>;

struct AccessTables {
    // Where the tables come from; no decision reads them.
    GrantCatalogues catalogues;
    RuleTable allowed;
    RuleTable denied;
    std::map<std::uint64_t, ScopeLists> command_scopes;
    std::map<std::string, ScopeLists, std::less<>> global_scopes;
    // Whether the application declares its own (non plug-in) commands under access control.
    bool app_commands_guarded = false;
};

struct AccessTablesError {
    std::string message;
};

// Builds the shell's tables for the remote application on `app_host`. Fails only when a remote
// address pattern does not compile, which a bad host name would cause.
[[nodiscard]] std::expected<AccessTables, AccessTablesError> build_access_tables(std::string_view app_host);

}  // namespace kestrona::access
