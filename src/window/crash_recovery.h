// When the page's web process dies, the window stays and the page is loaded again, once: a page
// that kills its process again before it has finished loading is left alone rather than
// reloaded in a loop.
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::window {

void recover_from_web_process_crashes(WebKitWebView* webview);

}  // namespace kestrona::window
