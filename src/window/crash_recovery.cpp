#include "src/window/crash_recovery.h"

namespace kestrona::window {
namespace {

// Object data on the web view: set while a reload after a crash has not finished loading yet.
constexpr const char* recovering_key = "kestrona-recovering-from-crash";

void on_web_process_terminated(WebKitWebView* webview, WebKitWebProcessTerminationReason reason, gpointer) {
    // The shell's own termination of a process is not a crash.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    if (g_object_get_data(G_OBJECT(webview), recovering_key)) return;
    g_object_set_data(G_OBJECT(webview), recovering_key, GINT_TO_POINTER(1));
    webkit_web_view_reload(webview);
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) g_object_set_data(G_OBJECT(webview), recovering_key, nullptr);
}

}  // namespace

void recover_from_web_process_crashes(WebKitWebView* webview) {
    g_signal_connect(webview, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
    g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace kestrona::window
