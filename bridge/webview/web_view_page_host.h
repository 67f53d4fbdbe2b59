// A web view as the bridge sees it: two labels and a way to run a script in its top frame.
#pragma once

#include "bridge/events/page_host.h"
#include "platform/glib/gobject_ptr.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace kestrona::bridge {

class WebViewPageHost final : public events::PageHost {
public:
    WebViewPageHost(WebKitWebView* webview, std::string window_label, std::string webview_label);
    ~WebViewPageHost() override = default;
    WebViewPageHost(const WebViewPageHost&) = delete;
    WebViewPageHost& operator=(const WebViewPageHost&) = delete;

    std::string window_label() const override { return window_label_; }
    std::string webview_label() const override { return webview_label_; }

    // Posts the script to the UI thread; it runs there unless the web view has gone by then.
    std::expected<void, std::string> evaluate_script(std::string script) override;

    // The web view while it lives; UI thread only. The caller gets a new reference.
    [[nodiscard]] WebKitWebView* acquire_web_view() const;

private:
    // Weak: the window owns the web view, and a script posted late must not keep it alive.
    // Shared with scripts still queued for the UI thread, which may outlive this host.
    std::shared_ptr<glib::WeakRef<WebKitWebView>> webview_;
    const std::string window_label_;
    const std::string webview_label_;
};

}  // namespace kestrona::bridge
