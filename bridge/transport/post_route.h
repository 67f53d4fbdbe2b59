// The post route: a page posts its request as JSON text to the "ipc" script-message handler
// and receives the answer as an evaluated callback script.
#pragma once

#include <memory>
#include <string_view>

#include "bridge/events/page_host.h"
#include "bridge/transport/transport.h"

namespace kestrona::transport {

// Handles one posted message on the UI thread. `webview` is the web view that posted it, or
// null when it could not be found (the message is then dropped); `page_url` is its current
// address. A message that does not parse calls no callback: the page's console receives the
// reason as an error. A parsed message is dispatched and answered by callback scripts.
// The web view is shared because commands may answer later, from the worker pool.
void handle_post_message(Transport& transport, const std::shared_ptr<events::PageHost>& webview,
                         std::string_view page_url, std::string_view message);

}  // namespace kestrona::transport
