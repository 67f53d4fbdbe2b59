#include "src/window/navigation_policy.h"

#include "desktop/opener/open.h"

namespace kestrona::window {

NavigationVerdict judge_navigation(const url::Url& target, std::string_view app_host) {
    const auto& host = target.host();
    if (!host || *host == app_host) return NavigationVerdict::stay;
    // Any page may steer the window to an address of its choosing; only the browser-like schemes
    // are worth leaving for, so that a page cannot launch arbitrary URI handlers on the desktop.
    return opener::is_openable_scheme(target.scheme()) ? NavigationVerdict::open_in_browser
                                                       : NavigationVerdict::refuse;
}

}  // namespace kestrona::window
