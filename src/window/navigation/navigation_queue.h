// Navigations asked for before the web view's first page has committed wait for that commit, so
// the start address always reaches the application before, say, a sign-in callback replaces it.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace kestrona::window {

// Starts watching the view's first load; call before that load begins.
void hold_navigations_until_first_commit(WebKitWebView* webview);

// Loads the address now, or once the first load has committed (or failed). Of several held
// navigations only the last is carried out. UI thread only.
void navigate_when_ready(WebKitWebView* webview, const std::string& address);

}  // namespace kestrona::window
