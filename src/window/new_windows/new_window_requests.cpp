#include "src/window/new_windows/new_window_requests.h"

#include "desktop/opener/open.h"
#include "platform/glib/gobject_ptr.h"
#include "platform/glib/thread_handover.h"
#include "src/window/navigation/navigation_policy.h"
#include "src/window/new_windows/new_window_policy.h"

#include <memory>
#include <string>

namespace kestrona::window {
namespace {

constexpr const char* answers_key = "kestrona-new-window-answers";

// What answering the view's requests needs, for as long as the view lives.
struct Answers {
    std::string app_host;
    PersonsActions actions;
};

void answer_new_window(WebKitWebView* webview, WebKitNavigationAction* action) {
    auto* answers = static_cast<Answers*>(g_object_get_data(G_OBJECT(webview), answers_key));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // window.open() without an address asks for an empty window: there is nothing to go to.
    if (answers == nullptr || address == nullptr || *address == '\0') return;
    const auto target = navigation_target(address);
    if (!target) return;
    const bool from_person = webkit_navigation_action_is_user_gesture(action) != FALSE;
    const NewWindowOutcome outcome = judge_new_window(*target, from_person, answers->app_host);
    if (outcome == NewWindowOutcome::nothing || !answers->actions.take(g_get_monotonic_time())) return;
    switch (outcome) {
        case NewWindowOutcome::nothing:
            break;
        case NewWindowOutcome::open_in_browser:
            // As for a navigation to another host: whatever happens to the browser, nobody is told.
            opener::open_in_background(target->href());
            break;
        case NewWindowOutcome::load_in_window:
            // After the engine has had its answer: the load is an ordinary navigation of the window
            // and passes the navigation policy like any other.
            glib::run_soon([held = std::make_shared<glib::GObjectPtr<WebKitWebView>>(
                                glib::GObjectPtr<WebKitWebView>::retain(webview)),
                            address = target->href()] { webkit_web_view_load_uri(held->get(), address.c_str()); },
                           G_PRIORITY_DEFAULT);
            break;
    }
}

// A press reaches the view before the page acts on it, so the page's requests that follow belong
// to it. Never stops the press.
gboolean on_person_acts(GtkWidget* widget, GdkEvent* event, gpointer) {
    if (event->type == GDK_TOUCH_UPDATE || event->type == GDK_TOUCH_END || event->type == GDK_TOUCH_CANCEL) {
        return FALSE;
    }
    if (auto* answers = static_cast<Answers*>(g_object_get_data(G_OBJECT(widget), answers_key))) {
        answers->actions.acted();
    }
    return FALSE;
}

gboolean on_new_window_decision(WebKitWebView* webview, WebKitPolicyDecision* decision,
                                WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return FALSE;
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    answer_new_window(webview, webkit_navigation_policy_decision_get_navigation_action(navigation));
    // Answered here, so the engine never goes on to ask for a view.
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

GtkWidget* on_create_view(WebKitWebView* webview, WebKitNavigationAction* action, gpointer) {
    answer_new_window(webview, action);
    // No view: the page's window.open returns null, as for a blocked pop-up.
    return nullptr;
}

void delete_answers(gpointer answers) { delete static_cast<Answers*>(answers); }

}  // namespace

void answer_new_window_requests(WebKitWebView* webview, std::string_view app_host) {
    g_object_set_data_full(G_OBJECT(webview), answers_key, new Answers{std::string(app_host), {}}, delete_answers);
    g_signal_connect(webview, "button-press-event", G_CALLBACK(on_person_acts), nullptr);
    g_signal_connect(webview, "key-press-event", G_CALLBACK(on_person_acts), nullptr);
    g_signal_connect(webview, "touch-event", G_CALLBACK(on_person_acts), nullptr);
    g_signal_connect(webview, "decide-policy", G_CALLBACK(on_new_window_decision), nullptr);
    g_signal_connect(webview, "create", G_CALLBACK(on_create_view), nullptr);
}

}  // namespace kestrona::window
