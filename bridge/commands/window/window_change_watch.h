// Reporting a native window's changes on the event bus: "bridge://resize", "bridge://move",
// "bridge://focus", "bridge://blur", "bridge://scale-change", "bridge://theme-changed" and
// "bridge://destroyed" for the window, and "bridge://webview-created" once for its web view.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "bridge/events/listener_registry.h"

namespace kestrona::commands {

// UI thread. Watches `window` until it is destroyed; `bus` must outlive it. Announces the web
// view (labelled `webview_label`, or like the window when empty) at once, so call this once the
// web view can be reached by page events. Sizes and positions are physical pixels; the theme is
// read from GTK's settings and reported when it changes between light and dark.
void watch_window_events(GtkWindow* window, std::string label, events::ListenerRegistry& bus,
                         std::string_view webview_label = {});

}  // namespace kestrona::commands
