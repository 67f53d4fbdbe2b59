/*
 * Runs scripts in a web view through a weak reference, so a caller on another thread can hold the
 * host after the view has gone.
 */
#include "bridge/webview/web_view_page_host.h"

#include "bridge/webview/main_thread.h"

namespace kestrona::bridge {

WebViewPageHost::WebViewPageHost(WebKitWebView* webview, std::string window_label, std::string webview_label)
    : webview_(new GWeakRef,
               [](GWeakRef* weak) {
                   // Cleared before the memory is freed, because GLib keeps the address of the
                   // weak reference while its object lives.
                   g_weak_ref_clear(weak);
                   delete weak;
               }),
      window_label_(std::move(window_label)),
      webview_label_(std::move(webview_label)) {
    g_weak_ref_init(webview_.get(), webview);
}

WebKitWebView* WebViewPageHost::acquire_web_view() const {
    return static_cast<WebKitWebView*>(g_weak_ref_get(webview_.get()));
}

std::expected<void, std::string> WebViewPageHost::evaluate_script(std::string script) {
    // Only the weak reference crosses threads: a widget must not be referenced or released off
    // the UI thread.
    run_on_main_thread([weak = webview_, script = std::move(script)] {
        g_autoptr(GObject) object = G_OBJECT(g_weak_ref_get(weak.get()));
        if (!object) return;
        webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(object), script.c_str(),
                                            static_cast<gssize>(script.size()), nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
    });
    // Success means only that the script was handed over; its result and errors are not reported.
    return {};
}

}  // namespace kestrona::bridge
