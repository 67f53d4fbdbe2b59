// The web-view side of the bridge: page scripts, the "ipc" and "bridge" schemes and the "ipc"
// message handler for every web view the shell creates.
#pragma once

#include "bridge/events/page_host_list.h"
#include "bridge/transport/asset_scheme.h"
#include "bridge/transport/transport.h"
#include "bridge/webview/document_start_scripts.h"
#include "bridge/webview/web_view_page_host.h"
#include "platform/url/url.h"

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kestrona::bridge {

class WebViewBridge {
public:
    // `transport` and `pages` must outlive the bridge; it lives as long as the application.
    WebViewBridge(transport::Transport& transport, events::PageHostList& pages, transport::AssetLookup assets,
                  PageScriptOptions script_options);
    WebViewBridge(const WebViewBridge&) = delete;
    WebViewBridge& operator=(const WebViewBridge&) = delete;

    // A content manager holding the page scripts for a web view with these labels. The web view
    // is built with it and then attached.
    [[nodiscard]] WebKitUserContentManager* new_content_manager(const std::string& window_label,
                                                                const std::string& webview_label) const;

    // Connects a newly built web view to the bridge. Schemes are registered with its web context
    // on first use. The view is forgotten when it is destroyed.
    void attach(WebKitWebView* webview, const std::string& window_label, const std::string& webview_label,
                const url::Url& start_address);

    [[nodiscard]] std::shared_ptr<WebViewPageHost> page_host(WebKitWebView* webview) const;

private:
    struct Attached {
        std::shared_ptr<WebViewPageHost> host;
        url::Url start_address;
    };

    void register_schemes(WebKitWebContext* context);
    void on_ipc_request(WebKitURISchemeRequest* request);
    void on_asset_request(WebKitURISchemeRequest* request);
    void on_post_message(WebKitWebView* webview, WebKitJavascriptResult* message);
    void forget(WebKitWebView* webview);
    [[nodiscard]] std::optional<Attached> attached(WebKitWebView* webview) const;

    transport::Transport& transport_;
    events::PageHostList& pages_;
    transport::AssetLookup assets_;
    PageScriptOptions script_options_;
    bool schemes_registered_ = false;

    mutable std::mutex mutex_;
    std::map<WebKitWebView*, Attached> attached_;
};

}  // namespace kestrona::bridge
