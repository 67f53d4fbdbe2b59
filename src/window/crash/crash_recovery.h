// When the page's web process dies, the window stays and the page is loaded again, once: a page
// that kills its process again before it has finished loading is left alone rather than
// reloaded in a loop (see recovery_state.h).
// Each decision is written to the recovery trace (recovery_trace.h).
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::window::crash {

void recover_from_web_process_crashes(WebKitWebView* webview);

}  // namespace kestrona::window::crash
