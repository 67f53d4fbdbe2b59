/*
 * Applies the navigation verdicts to the web view's "decide-policy" signal. The signal handler
 * calls the decision code under a guard, which parses the address, judges it against the
 * application host and then uses or ignores the decision. Other decision types are left to later
 * handlers. The host text hangs on the view as object data, so it lives as long as the handler
 * that reads it.
 */
#include "src/window/navigation/navigation_decisions.h"

#include "desktop/opener/open.h"
#include "platform/glib/thread_handover.h"
#include "src/window/navigation/navigation_policy.h"

#include <optional>
#include <string>

namespace kestrona::window {
namespace {

constexpr const char* app_host_key = "kestrona-navigation-app-host";

// Returns true once the decision has been answered, and false, leaving it untouched, for types
// that are not handled here.
bool decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, const std::string& app_host) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return false;

    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const auto target = navigation_target(uri);
    if (!target) {
        webkit_policy_decision_ignore(decision);  // an address the policy cannot judge does not load
        return true;
    }
    switch (judge_navigation(*target, app_host)) {
        case NavigationVerdict::stay:
            webkit_policy_decision_use(decision);
            break;
        case NavigationVerdict::open_in_browser:
            // Whatever happens to the browser, the navigation stays refused and nobody is told.
            opener::open_in_background(target->href());
            webkit_policy_decision_ignore(decision);
            break;
        case NavigationVerdict::refuse:
            webkit_policy_decision_ignore(decision);
            break;
    }
    return true;
}

// An exception must not unwind through the C code that emits the signal, so the work runs guarded.
// The optional keeps three results apart: empty after an exception, false for "not ours", true for
// "answered".
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer app_host) {
    std::optional<bool> decided;
    glib::run_guarded([&] { decided = decide(decision, type, *static_cast<const std::string*>(app_host)); });
    if (!decided) {
        // A navigation the policy could not judge, for an exception, does not load.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    return *decided ? TRUE : FALSE;
}

}  // namespace

// The view owns the string and the handler borrows it. Call this once per view: setting the key
// again deletes the earlier string, which the first handler would still point to.
void keep_navigations_on_app_host(WebKitWebView* webview, std::string_view app_host) {
    auto* host = new std::string(app_host);
    g_object_set_data_full(
        G_OBJECT(webview), app_host_key, host, +[](gpointer data) { delete static_cast<std::string*>(data); });
    g_signal_connect(webview, "decide-policy", G_CALLBACK(on_decide_policy), host);
}

}  // namespace kestrona::window
