// Reading a bridge request out of the JSON text a page posts to the "ipc" script-message
// handler: {"cmd", "callback", "error", "payload", "options"?, "__BRIDGE_INVOKE_KEY__"}.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/transport/bridge_request.h"

namespace kestrona::transport {

inline constexpr std::string_view kInvokeKeyMember = "__BRIDGE_INVOKE_KEY__";

struct PostedRequest {
    BridgeRequest request;
    // The page reported that its scheme requests fail; answers then avoid the scheme route.
    bool custom_protocol_blocked = false;
};

// Parses the posted `message`; `page_url` is the address of the page that posted it. Every
// member but "options" is required. The error is the text the page's console receives.
[[nodiscard]] std::expected<PostedRequest, std::string> parse_post_message(std::string_view page_url,
                                                                           std::string_view message);

}  // namespace kestrona::transport
