// Ctrl+R and F5 reload the page, as in any browser; with Shift they also skip the web cache.
// They work on every page of the window, the failure page included (where they retry at once),
// and the page cannot take them away: they are the one way to recover a page that is stuck.
#pragma once

#include <gdk/gdk.h>
#include <webkit2/webkit2.h>

#include <optional>

namespace kestrona::window::load_failure {

enum class ReloadKind { reload, bypass_cache };

// What a key press asks for, if it is a reload key.
[[nodiscard]] std::optional<ReloadKind> reload_key(guint keyval, GdkModifierType state);

// Watches the view's key presses for the reload keys.
void watch_reload_keys(WebKitWebView* webview);

}  // namespace kestrona::window::load_failure
