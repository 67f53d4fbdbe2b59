// The step both routes end in: check the invoke key, ask access control, hand the request to
// the plug-in that owns its command.
#pragma once

#include <memory>

#include "bridge/events/page_host.h"
#include "bridge/transport/bridge_request.h"
#include "bridge/transport/reply_sink.h"
#include "bridge/transport/transport.h"

namespace kestrona::transport {

// Runs on the UI thread. A request with a wrong invoke key is refused silently: one line goes to
// standard error (never naming either key), the sink is released unanswered and neither page
// callback ever runs. Everything else is answered through `sink`: refusals and unknown commands
// at once, admitted commands by their plug-in, at once or later. `webview` is never null: the
// routes drop or answer a request whose web view is gone before they get here.
void dispatch(Transport& transport, const std::shared_ptr<events::PageHost>& webview, BridgeRequest request,
              std::unique_ptr<ReplySink> sink);

}  // namespace kestrona::transport
