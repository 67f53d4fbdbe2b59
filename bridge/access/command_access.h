// The access decision for one command: which rules of the tables admit it for this window, web
// view and origin.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "bridge/access/access_tables.h"
#include "bridge/access/request_origin.h"

namespace kestrona::access {

// The rules that admit `key` (copies, in table order), or nothing when the command is refused:
// a matching denial, an unknown key, or no allowed rule whose caller and labels fit.
[[nodiscard]] std::optional<std::vector<CommandRule>> check_command_access(const AccessTables& tables,
                                                                           std::string_view key,
                                                                           std::string_view window_label,
                                                                           std::string_view webview_label,
                                                                           const RequestOrigin& origin);

}  // namespace kestrona::access
