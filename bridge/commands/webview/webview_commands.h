// The "webview" plug-in, answered at once on the UI thread:
//   "get_all_webviews" → [{label, windowLabel}] for every open web view;
//   "webview_position" {label?} → {x, y}, the web view's place inside its window;
//   "webview_size" {label?} → {width, height};
//   "internal_toggle_devtools" → an error: this shell has no developer tools.
// Lengths are physical pixels. An absent, null or empty `label` means the caller's web view; a
// label no web view has fails with "webview not found". Other commands are unknown here.
#pragma once

#include <string_view>

#include "bridge/commands/window/window_lookup.h"
#include "bridge/transport/plugin_store.h"

namespace kestrona::commands {

inline constexpr std::string_view kDevtoolsUnavailable = "developer tools are not available in this shell";

// `windows` must outlive the plug-in store.
void install_webview_commands(transport::PluginStore& plugins, const WindowLookup& windows);

}  // namespace kestrona::commands
