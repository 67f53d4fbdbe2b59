// Creating web views with the shell's settings.
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::web_context {

// A new web view on the shared web context. When the environment asks for web automation
// (BRIDGE_WEBVIEW_AUTOMATION=true), the first web view of the process is the one an automation
// session drives.
// The view is built with `content` (the bridge's page scripts); it takes its own reference.
[[nodiscard]] WebKitWebView* create_web_view(WebKitUserContentManager* content);

}  // namespace kestrona::web_context
