/*
 * Holds back navigations requested while the view's first load is under way. A string attached to
 * the view serves as both the flag and the one-place queue: while it is present, requests
 * overwrite it, and the first commit, finish or failure takes it away and loads what it holds.
 */
#include "src/window/navigation/navigation_queue.h"

namespace kestrona::window {
namespace {

// Object data on the web view: present while navigations are held; holds the last address asked
// for (empty when none).
constexpr const char* held_key = "kestrona-held-navigation";

// Stealing takes the string off the view without running its destructor, so it is deleted here.
// The key is gone before the load starts, so the signals of later loads find nothing to release.
void release_held_navigation(WebKitWebView* webview) {
    auto* held = static_cast<std::string*>(g_object_steal_data(G_OBJECT(webview), held_key));
    if (!held) return;
    if (!held->empty()) webkit_web_view_load_uri(webview, held->c_str());
    delete held;
}

void on_load_changed(WebKitWebView* webview, WebKitLoadEvent event, gpointer) {
    if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) release_held_navigation(webview);
}

gboolean on_load_failed(WebKitWebView* webview, WebKitLoadEvent, char*, GError*, gpointer) {
    release_held_navigation(webview);
    return FALSE;
}

}  // namespace

void hold_navigations_until_first_commit(WebKitWebView* webview) {
    g_object_set_data_full(
        G_OBJECT(webview), held_key, new std::string(), +[](gpointer data) { delete static_cast<std::string*>(data); });
    g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    g_signal_connect(webview, "load-failed", G_CALLBACK(on_load_failed), nullptr);
}

void navigate_when_ready(WebKitWebView* webview, const std::string& address) {
    // An empty string means that nothing is waiting, so holding an empty address amounts to
    // cancelling the one held before.
    if (auto* held = static_cast<std::string*>(g_object_get_data(G_OBJECT(webview), held_key))) {
        *held = address;
        return;
    }
    webkit_web_view_load_uri(webview, address.c_str());
}

}  // namespace kestrona::window
