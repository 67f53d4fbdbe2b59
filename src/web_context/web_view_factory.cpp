#include "src/web_context/web_view_factory.h"

#include "src/web_context/website_data.h"

#include <atomic>
#include <cstring>

namespace kestrona::web_context {
namespace {

bool automation_requested() {
    const char* value = g_getenv("BRIDGE_WEBVIEW_AUTOMATION");
    return value && std::strcmp(value, "true") == 0;
}

WebKitWebView* on_automation_create_web_view(WebKitAutomationSession*, gpointer view) { return WEBKIT_WEB_VIEW(view); }

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_web_view), view);
}

// The engine's constructor and nothing else. The engine keeps a few small objects of every view
// it constructs after the view is gone; its internal functions have no symbols the leak checker
// could name, so the sanitizer stage's suppressions (tests/lsan.supp) name this function instead.
WebKitWebView* construct_engine_view(WebKitWebContext* context, WebKitSettings* settings,
                                     WebKitUserContentManager* content, bool automated) {
    return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                        "user-content-manager", content, "is-controlled-by-automation", automated,
                                        nullptr));
}

}  // namespace

WebKitWebView* create_web_view(WebKitUserContentManager* content) {
    static std::atomic<bool> first_view_taken{false};
    WebKitWebContext* context = shell_web_context();
    const bool automated = automation_requested() && !first_view_taken.exchange(true);

    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-javascript", TRUE, "enable-developer-extras", FALSE, "javascript-can-access-clipboard", FALSE,
        "enable-webgl", TRUE, "enable-webaudio", TRUE, nullptr);
    if (automated) webkit_web_context_set_automation_allowed(context, TRUE);
    WebKitWebView* view = construct_engine_view(context, settings, content, automated);
    g_object_unref(settings);
    if (automated)
        g_signal_connect_object(context, "automation-started", G_CALLBACK(on_automation_started), view,
                                G_CONNECT_DEFAULT);
    return view;
}

}  // namespace kestrona::web_context
