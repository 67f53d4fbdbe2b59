// Resolves grant catalogues and capabilities into access tables, the way a build step would.
// The tests use it to prove that the tables the shell carries are exactly what its grants say.
#pragma once

#include <expected>
#include <string>
#include <vector>

#include "bridge/access/capabilities.h"
#include "bridge/access/grant_catalog.h"
#include "bridge/access/resolved_tables.h"

namespace kestrona::access::testing {

[[nodiscard]] std::expected<ResolvedTables, std::string> resolve_grants(const GrantCatalogues& catalogues,
                                                                        const std::vector<Capability>& capabilities);

}  // namespace kestrona::access::testing
