// The "ipc" scheme: one HTTP exchange per bridge request.
#pragma once

#include <memory>
#include <string_view>

#include "bridge/events/page_host.h"
#include "bridge/transport/http_request.h"
#include "bridge/transport/scheme_reply.h"
#include "bridge/transport/transport.h"

namespace kestrona::transport {

// Engine-level failures, for requests the web-view layer cannot even turn into an HttpRequest
// (the second one is the layer's own) or whose URI is missing.
inline constexpr std::string_view kNoUriError = "Could not get uri.";
inline constexpr std::string_view kRequestNotBuiltError = "Internal server error: could not create request.";

// Answers one request on the UI thread through `responder`: OPTIONS with 200 and
// Access-Control-Allow-Headers "*"; any method but POST and OPTIONS with 405; a POST with 500
// when `webview` is null (the web view could not be found) or the request does not parse, and
// otherwise by dispatching it, the command's answer becoming the HTTP answer. Every answer
// carries the scheme's cross-origin headers. A request without URI fails at the engine level.
void handle_scheme_request(Transport& transport, const std::shared_ptr<events::PageHost>& webview,
                           const HttpRequest& request, std::unique_ptr<SchemeResponder> responder);

}  // namespace kestrona::transport
