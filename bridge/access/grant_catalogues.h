// The grant catalogues of the twelve namespaces the shell knows: every command of each, granted
// or not, and the default sets. The allowed table follows from them (see resolved_tables.h).
#pragma once

#include "bridge/access/grant_catalog.h"

namespace kestrona::access {

[[nodiscard]] GrantCatalogues grant_catalogues();

}  // namespace kestrona::access
