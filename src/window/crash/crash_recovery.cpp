#include "src/window/crash/crash_recovery.h"

#include "bridge/webview/document_start_scripts.h"
#include "resources/bundle.h"
#include "src/window/crash/recovery_state.h"
#include "src/window/recovery/recovery_trace.h"

namespace kestrona::window::crash {
namespace {

// Object data on the web view: its recovery state.
constexpr const char* state_key = "kestrona-crash-recovery";
// The script world and message handler the page-loaded script reports through; a world of its
// own, so no page can post to it and pass a crash loop off as a page that loaded.
constexpr const char* script_world = "kestrona-crash-recovery";
constexpr const char* loaded_handler = "kestronaPageLoaded";

RecoveryState& state_of(WebKitWebView* webview) {
    return *static_cast<RecoveryState*>(g_object_get_data(G_OBJECT(webview), state_key));
}

void on_web_process_terminated(WebKitWebView* webview, WebKitWebProcessTerminationReason reason, gpointer) {
    const auto event = reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API ? RecoveryEvent::process_ended_by_shell
                                                                      : RecoveryEvent::process_crashed;
    const auto action = state_of(webview).on(event);
    if (event == RecoveryEvent::process_ended_by_shell) return;
    if (action == RecoveryAction::reload) {
        trace_recovery("web process ended: reloading the page");
        webkit_web_view_reload(webview);
    } else {
        trace_recovery("web process ended before the page loaded: left for the user to reload");
    }
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_FINISHED) (void)state_of(webview).on(RecoveryEvent::page_loaded);
}

void on_page_loaded(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer webview) {
    (void)state_of(WEBKIT_WEB_VIEW(webview)).on(RecoveryEvent::page_loaded);
}

void listen_for_loaded_pages(WebKitWebView* webview) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(webview);
    const auto source = resources::lookup_text("js/crash-recovery/page-loaded.js");
    if (!source || !webkit_user_content_manager_register_script_message_handler_in_world(content, loaded_handler,
                                                                                          script_world)) {
        return;  // the engine's load-finished event still says when a page has loaded
    }
    bridge::install_world_script(content, *source, script_world);
    const std::string signal = std::string{"script-message-received::"} + loaded_handler;
    g_signal_connect_object(content, signal.c_str(), G_CALLBACK(on_page_loaded), webview, G_CONNECT_DEFAULT);
}

}  // namespace

void recover_from_web_process_crashes(WebKitWebView* webview) {
    g_object_set_data_full(G_OBJECT(webview), state_key, new RecoveryState(),
                           +[](gpointer state) { delete static_cast<RecoveryState*>(state); });
    listen_for_loaded_pages(webview);
    g_signal_connect(webview, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
    g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace kestrona::window::crash
