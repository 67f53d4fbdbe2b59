// The navigation policy (navigation_policy.h) on the window's web view: every navigation the
// engine is about to make stays on the application host, goes to the user's browser, or is
// refused. Requests for a new window are answered apart (new_windows/new_window_requests.h).
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace kestrona::window {

// For as long as the view lives.
void keep_navigations_on_app_host(WebKitWebView* webview, std::string_view app_host);

}  // namespace kestrona::window
