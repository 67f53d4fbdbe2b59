/*
 * Ties the manifest, the bridge and the windows together for the running application. Starting the
 * bridge turns manifest settings into page scripts and an asset lookup, while navigation goes from
 * a window label through the window directory to a web view on the UI thread.
 */
#include "src/lib/app.h"

#include "platform/glib/thread_handover.h"
#include "src/window/navigation/navigation_queue.h"

namespace kestrona::shell {

App::App(std::shared_ptr<const manifest::ShellManifest> manifest, glib::GObjectPtr<GtkApplication> application)
    : manifest_(std::move(manifest)), application_(std::move(application)) {}

void App::start_bridge(std::string invoke_key) {
    transport_ = std::make_unique<transport::Transport>(std::move(invoke_key), *manifest_->access_control);
    worker_pool_ = std::make_unique<transport::WorkerPool>();

    bridge::PageScriptOptions scripts;
    scripts.pattern = manifest_->configuration.security.pattern == manifest::BridgePattern::brownfield ? "brownfield"
                                                                                                       : "isolation";
    scripts.freeze_prototype = manifest_->configuration.security.freeze_prototype;
    if (manifest_->configuration.application.global_page_api) {
        for (const auto* api : manifest_->page_api_scripts.in_order()) scripts.api_scripts.push_back(*api);
    }
    // The closure shares ownership of the manifest, so lookups do not depend on the App for its
    // lifetime.
    auto assets = [manifest = manifest_](std::string_view path) { return manifest->embedded_assets.lookup(path); };
    // Built last, since it takes the transport by reference; members are destroyed in reverse
    // order, so it also goes first.
    web_view_bridge_ = std::make_unique<bridge::WebViewBridge>(*transport_, *page_hosts_, assets, std::move(scripts));
}

WebKitWebView* App::web_view_of(std::string_view window_label) const {
    const auto entry = commands::find_window(window_directory_, window_label);
    if (!entry) return nullptr;
    GtkWidget* widget = window_directory_.native_webview(entry->webview_label);
    // Null is tested before the type check, and a widget of another type gives null instead of a
    // bad cast.
    return widget && WEBKIT_IS_WEB_VIEW(widget) ? WEBKIT_WEB_VIEW(widget) : nullptr;
}

bool App::navigate(const std::string& label, const std::string& address) {
    if (!commands::find_window(window_directory_, label)) return false;
    // The window is looked up again on the main thread: it may have closed in the meantime.
    glib::run_on_ui_thread([this, label, address] {
        // A window closed by now gives null, and the address is dropped although the caller was
        // told true.
        if (WebKitWebView* webview = web_view_of(label)) window::navigate_when_ready(webview, address);
    });
    return true;
}

}  // namespace kestrona::shell
