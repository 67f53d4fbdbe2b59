// Reading a bridge request out of an HTTP POST to the "ipc" scheme. The page's transport script
// puts the command in the path, the callback ids and the invoke key in headers, and the
// arguments in the body.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/transport/bridge_request.h"
#include "bridge/transport/http_request.h"

namespace kestrona::transport {

// The bridge's own request headers.
inline constexpr std::string_view kCallbackHeader = "Bridge-Callback";
inline constexpr std::string_view kErrorHeader = "Bridge-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Bridge-Invoke-Key";

// Parses `request` (its URI already known to be present). The first problem found ends parsing;
// its message is what the page's error callback receives.
[[nodiscard]] std::expected<BridgeRequest, std::string> parse_scheme_request(std::string_view uri,
                                                                             const HttpRequest& request);

}  // namespace kestrona::transport
