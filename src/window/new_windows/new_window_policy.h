// What becomes of a request for a new tab or window (a link with a target naming another
// browsing context, a window.open): the shell has one window, so such a request goes where a
// plain click on its address would go, and only when a person asked for it. Kept free of GTK so
// that every case can be tried on its own.
#pragma once

#include "platform/url/url.h"

#include <cstdint>
#include <optional>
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

// One opening per action of a person, as a browser's pop-up blocker allows one pop-up per click:
// the engine counts a request as a person's for as long as the page is handling a click (and for
// a second after, through the page's timers), so one click could otherwise open a browser tab for
// every window.open the page's handler makes. Every press of a button or a key (or a touch) the
// view receives is a new action; the first request of an action that opens something takes it,
// and later requests of the same action count as a script's. A person's action that reaches the
// page without a press (a screen reader's "activate") is not seen here, so a request more than
// `action_lifetime_us` after the last opening is taken as an action of its own.
class PersonsActions {
public:
    static constexpr std::int64_t action_lifetime_us = 1'000'000;

    void acted() { ++action_; }
    // Whether a request the engine counts as a person's, made at `now_us` (a monotonic clock),
    // may open something.
    [[nodiscard]] bool take(std::int64_t now_us) {
        if (taken_ && taken_->action == action_ && now_us - taken_->at_us < action_lifetime_us) return false;
        taken_ = Taken{action_, now_us};
        return true;
    }

private:
    struct Taken {
        unsigned long long action;
        std::int64_t at_us;
    };
    unsigned long long action_ = 0;
    std::optional<Taken> taken_;
};

}  // namespace kestrona::window
