#include "src/window/new_windows/new_window_requests.h"

#include "desktop/opener/open.h"
#include "platform/glib/gobject_ptr.h"
#include "src/window/navigation_policy.h"
#include "src/window/new_windows/new_window_policy.h"

#include <string>

namespace kestrona::window {
namespace {

constexpr const char* new_window_host_key = "kestrona-new-window-host";

struct HeldLoad {
    glib::GObjectPtr<WebKitWebView> webview;
    std::string address;
};

// After the engine has had its answer: the load is an ordinary navigation of the window and
// passes the navigation policy like any other.
gboolean load_held_address(gpointer data) {
    auto* held = static_cast<HeldLoad*>(data);
    webkit_web_view_load_uri(held->webview.get(), held->address.c_str());
    return G_SOURCE_REMOVE;
}

void delete_held_address(gpointer data) { delete static_cast<HeldLoad*>(data); }

void answer_new_window(WebKitWebView* webview, WebKitNavigationAction* action) {
    const auto* host = static_cast<const std::string*>(g_object_get_data(G_OBJECT(webview), new_window_host_key));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // window.open() without an address asks for an empty window: there is nothing to go to.
    if (host == nullptr || address == nullptr || *address == '\0') return;
    const auto target = navigation_target(address);
    if (!target) return;
    const bool from_person = webkit_navigation_action_is_user_gesture(action) != FALSE;
    switch (judge_new_window(*target, from_person, *host)) {
        case NewWindowOutcome::nothing:
            break;
        case NewWindowOutcome::open_in_browser:
            // As for a navigation to another host: whatever happens to the browser, nobody is told.
            opener::open_in_background(target->href());
            break;
        case NewWindowOutcome::load_in_window:
            g_idle_add_full(G_PRIORITY_DEFAULT, load_held_address,
                            new HeldLoad{glib::GObjectPtr<WebKitWebView>::retain(webview), target->href()},
                            delete_held_address);
            break;
    }
}

gboolean on_new_window_decision(WebKitWebView* webview, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
    answer_new_window(webview, webkit_navigation_policy_decision_get_navigation_action(
                           WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
    // Answered here, so the engine never goes on to ask for a view.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

GtkWidget* on_create_view(WebKitWebView* webview, WebKitNavigationAction* action, gpointer) {
    answer_new_window(webview, action);
    // No view: the page's window.open returns null, as for a blocked pop-up.
    return nullptr;
}

void delete_new_window_host(gpointer host) { delete static_cast<std::string*>(host); }

}  // namespace

void answer_new_window_requests(WebKitWebView* webview, std::string_view app_host) {
    g_object_set_data_full(G_OBJECT(webview), new_window_host_key, new std::string(app_host), delete_new_window_host);
    g_signal_connect(webview, "decide-policy", G_CALLBACK(on_new_window_decision), nullptr);
    g_signal_connect(webview, "create", G_CALLBACK(on_create_view), nullptr);
}

}  // namespace kestrona::window
