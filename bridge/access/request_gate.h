// The gate every accepted bridge request passes before its command runs.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/access/access_tables.h"
#include "platform/url/url.h"

namespace kestrona::access {

// The command runs without a check: the channel-data fetch, or an application command from a
// local page while the application declares none under access control.
struct PassUnchecked {};

// The command runs; the rules that admitted it stay with it for scope retrieval.
struct PassWithRules {
    std::vector<CommandRule> rules;
};

// The command does not run; `message` is the text the page receives as its error value.
struct Refused {
    std::string message;
};

using GateVerdict = std::variant<PassUnchecked, PassWithRules, Refused>;

// Judges one request: its full command key, the address it came from (the Origin header or the
// posting page's address), the label of the window holding the sending web view, and the web
// view's own label.
[[nodiscard]] GateVerdict gate_request(const AccessTables& tables, std::string_view command,
                                       const url::Url& request_url, std::string_view window_label,
                                       std::string_view webview_label);

}  // namespace kestrona::access
