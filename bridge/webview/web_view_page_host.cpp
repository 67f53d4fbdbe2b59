#include "bridge/webview/web_view_page_host.h"

#include "bridge/webview/main_thread.h"

namespace kestrona::bridge {

WebViewPageHost::WebViewPageHost(WebKitWebView* webview, std::string window_label, std::string webview_label)
    : webview_(std::make_shared<glib::WeakRef<WebKitWebView>>(webview)),
      window_label_(std::move(window_label)),
      webview_label_(std::move(webview_label)) {}

WebKitWebView* WebViewPageHost::acquire_web_view() const { return webview_->get().release(); }

std::expected<void, std::string> WebViewPageHost::evaluate_script(std::string script) {
    // Only the weak reference crosses threads: a widget must not be referenced or released off
    // the UI thread.
    run_on_main_thread([weak = webview_, script = std::move(script)] {
        const auto view = weak->get();
        if (!view) return;
        webkit_web_view_evaluate_javascript(view.get(), script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, nullptr, nullptr);
    });
    return {};
}

}  // namespace kestrona::bridge
