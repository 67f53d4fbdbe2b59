/*
 * Maps a new-window request to an outcome by reusing the navigation verdict, after turning down
 * requests no person made.
 */
#include "src/window/new_windows/new_window_policy.h"

#include "src/window/navigation/navigation_policy.h"

namespace kestrona::window {

NewWindowOutcome judge_new_window(const url::Url& target, bool from_person, std::string_view app_host) {
    if (!from_person) return NewWindowOutcome::nothing;
    switch (judge_navigation(target, app_host)) {
        case NavigationVerdict::open_in_browser:
            return NewWindowOutcome::open_in_browser;
        case NavigationVerdict::refuse:
            return NewWindowOutcome::nothing;
        case NavigationVerdict::stay:
            break;
    }
    // A "stay" verdict also covers addresses without a host, so "mailto" and "tel" still have to
    // be told apart from the rest here.
    if (target.host()) return NewWindowOutcome::load_in_window;
    const auto& scheme = target.scheme();
    return scheme == "mailto" || scheme == "tel" ? NewWindowOutcome::open_in_browser : NewWindowOutcome::nothing;
}

}  // namespace kestrona::window
