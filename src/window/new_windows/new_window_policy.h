// What becomes of a request for a new tab or window (a link with a target naming another
// browsing context, a window.open): the shell has one window, so such a request goes where a
// plain click on its address would go, and only when a person asked for it. Kept free of GTK so
// that every case can be tried on its own.
#pragma once

#include "platform/url/url.h"

#include <string_view>

namespace kestrona::window {

enum class NewWindowOutcome {
    nothing,          // no window, no load, no launch
    load_in_window,   // an address on the application host: loads in the one window
    open_in_browser,  // handed to the desktop's default handler, as the navigation policy does
};

// `from_person`: whether the request came from a person's action (a click, a key), as the engine
// tells it; a page's script on its own opens nothing, wherever it points. Addresses the navigation
// policy refuses stay refused; of the addresses without a host, mail addresses and phone numbers
// go to the desktop (what a new-tab link to them means in a browser) and the rest (about:blank,
// data:, blob:, javascript:) are nothing the one window should be replaced by.
[[nodiscard]] NewWindowOutcome judge_new_window(const url::Url& target, bool from_person, std::string_view app_host);

}  // namespace kestrona::window
