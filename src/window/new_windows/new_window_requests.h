// The web view's requests for a new window, answered by the shell itself (new_window_policy.h
// says where each goes). Both of the engine's ways are answered: the new-window decision it asks
// for a link whose target names another browsing context, and the request for a new view that a
// page's window.open makes. Neither depends on the page reaching the bridge, so a page whose
// content-security policy shuts the bridge out is answered the same. No view or window is ever
// created, and one press of a button or a key opens at most one thing.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace kestrona::window {

// Answers the view's new-window requests for as long as it lives.
void answer_new_window_requests(WebKitWebView* webview, std::string_view app_host);

}  // namespace kestrona::window
