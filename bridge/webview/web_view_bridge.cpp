#include "bridge/webview/web_view_bridge.h"

#include "bridge/transport/post_route.h"
#include "bridge/transport/scheme_route.h"
#include "bridge/webview/engine_request.h"
#include "platform/glib/thread_handover.h"

#include <jsc/jsc.h>

// The engine calls in here from C: every entry point runs guarded, so that no exception of the
// bridge unwinds through the engine's frames. A bridge request whose handling throws is still
// closed: its responder answers it with an error when it goes unanswered.
namespace kestrona::bridge {
namespace {

// Names both the URI scheme and the script message handler; the signal detail in attach must spell
// the same word.
constexpr const char* ipc_scheme = "ipc";
constexpr const char* asset_scheme = "bridge";

// What a content manager's message signal needs to find its web view.
struct MessageTarget {
    WebViewBridge* bridge;
    WebKitWebView* webview;  // borrowed: the signal is disconnected with the view's manager
};

}  // namespace

WebViewBridge::WebViewBridge(transport::Transport& transport, events::PageHostList& pages,
                             transport::AssetLookup assets, PageScriptOptions script_options)
    : transport_(transport), pages_(pages), assets_(std::move(assets)), script_options_(std::move(script_options)) {
    // Replaces any key passed in the options, so that the page scripts get the key the transport
    // holds.
    script_options_.invoke_key = transport_.invoke_key();
}

WebKitUserContentManager* WebViewBridge::new_content_manager(const std::string& window_label,
                                                             const std::string& webview_label) const {
    // Works on a copy, so one view's labels never reach the scripts of another.
    auto options = script_options_;
    options.window_label = window_label;
    options.webview_label = webview_label;
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    install_page_scripts(manager, page_scripts(options));
    return manager;
}

void WebViewBridge::register_schemes(WebKitWebContext* context) {
    if (schemes_registered_) return;
    schemes_registered_ = true;
    webkit_web_context_register_uri_scheme(
        context, ipc_scheme,
        +[](WebKitURISchemeRequest* request, gpointer self) {
            glib::run_guarded([&] { static_cast<WebViewBridge*>(self)->on_ipc_request(request); });
        },
        this, nullptr);
    webkit_web_context_register_uri_scheme(
        context, asset_scheme,
        +[](WebKitURISchemeRequest* request, gpointer self) {
            glib::run_guarded([&] { static_cast<WebViewBridge*>(self)->on_asset_request(request); });
        },
        this, nullptr);
    // Secure, so pages served over HTTPS may use them without mixed-content blocking; CORS-enabled,
    // so the page's fetch with the bridge's own headers passes its preflight.
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    for (const char* scheme : {ipc_scheme, asset_scheme}) {
        webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);
    }
}

void WebViewBridge::attach(WebKitWebView* webview, const std::string& window_label, const std::string& webview_label,
                           const url::Url& start_address) {
    register_schemes(webkit_web_view_get_context(webview));

    auto host = std::make_shared<WebViewPageHost>(webview, window_label, webview_label);
    {
        std::lock_guard lock(mutex_);
        attached_.insert_or_assign(webview, Attached{host, start_address});
    }
    pages_.attach(host);

    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(webview);
    g_signal_connect_data(
        manager, "script-message-received::ipc",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer data) {
            const auto* target = static_cast<MessageTarget*>(data);
            glib::run_guarded([&] { target->bridge->on_post_message(target->webview, message); });
        }),
        new MessageTarget{this, webview}, +[](gpointer data, GClosure*) { delete static_cast<MessageTarget*>(data); },
        G_CONNECT_DEFAULT);
    webkit_user_content_manager_register_script_message_handler(manager, ipc_scheme);

    g_signal_connect(webview, "destroy", G_CALLBACK(+[](GtkWidget* widget, gpointer self) {
                         glib::run_guarded([&] { static_cast<WebViewBridge*>(self)->forget(WEBKIT_WEB_VIEW(widget)); });
                     }),
                     this);
}

void WebViewBridge::forget(WebKitWebView* webview) {
    std::shared_ptr<WebViewPageHost> host;
    {
        std::lock_guard lock(mutex_);
        const auto found = attached_.find(webview);
        // A repeated destroy signal for the same view ends here.
        if (found == attached_.end()) return;
        // Kept past the erase, because the label is still needed once the entry and the lock are
        // gone.
        host = found->second.host;
        attached_.erase(found);
    }
    pages_.detach(host->webview_label());
}

std::optional<WebViewBridge::Attached> WebViewBridge::attached(WebKitWebView* webview) const {
    std::lock_guard lock(mutex_);
    const auto found = attached_.find(webview);
    if (found == attached_.end()) return std::nullopt;
    // Returned as a copy, so the caller may use it after the lock is released, even if the entry
    // is erased meanwhile.
    return found->second;
}

// Every bridge request passes here: only the host is taken, not a copy of the whole entry.
std::shared_ptr<WebViewPageHost> WebViewBridge::page_host(WebKitWebView* webview) const {
    std::lock_guard lock(mutex_);
    const auto found = attached_.find(webview);
    return found == attached_.end() ? nullptr : found->second.host;
}

void WebViewBridge::on_ipc_request(WebKitURISchemeRequest* request) {
    // If the transport drops the responder without answering, its destructor closes the request
    // with an error. The host below is null for a view that is not attached.
    auto responder = engine_responder(request);
    const auto http = read_engine_request(request);
    std::shared_ptr<events::PageHost> host = page_host(webkit_uri_scheme_request_get_web_view(request));
    transport::handle_scheme_request(transport_, host, http, std::move(responder));
}

void WebViewBridge::on_asset_request(WebKitURISchemeRequest* request) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const auto view = attached(webkit_uri_scheme_request_get_web_view(request));
    // A view the bridge does not know has no window origin: its answers allow no origin.
    static const auto no_origin = url::parse("data:,");
    // Refers to the local copy or to the static, both of which last until the answer is made. This
    // route answers at once, without a responder.
    const url::Url& start = view ? view->start_address : *no_origin;
    finish_engine_request(request, transport::answer_asset_request(uri ? uri : "", start, assets_));
}

void WebViewBridge::on_post_message(WebKitWebView* webview, WebKitJavascriptResult* message) {
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    g_autofree char* text = jsc_value_to_string(value);
    // The address is read when the message arrives and may be null, which is passed on as empty
    // text.
    const char* page_url = webkit_web_view_get_uri(webview);
    std::shared_ptr<events::PageHost> host = page_host(webview);
    transport::handle_post_message(transport_, host, page_url ? page_url : "", text ? text : "");
}

}  // namespace kestrona::bridge
