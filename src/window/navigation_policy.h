// Which navigations stay in the window. Kept free of GTK so the rule can be tested on its own.
#pragma once

#include "platform/url/url.h"

#include <string_view>

namespace kestrona::window {

enum class NavigationVerdict {
    stay,              // on the application host, or an address without a host
    open_in_browser,   // another host: refused here, handed to the desktop's default handler
    refuse,            // another host with a scheme the shell never hands to the desktop
};

// Hosts are compared as the URL parser serialises them; scheme, port, path, query and fragment
// play no part in staying.
[[nodiscard]] NavigationVerdict judge_navigation(const url::Url& target, std::string_view app_host);

}  // namespace kestrona::window
