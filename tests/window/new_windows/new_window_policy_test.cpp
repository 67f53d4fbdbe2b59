// Where a request for a new tab or window goes: a person's request goes where a plain click on
// its address would go; a script's on its own goes nowhere.
#include "src/window/new_windows/new_window_policy.h"

#include <gtest/gtest.h>

namespace kestrona::window {
namespace {

constexpr std::string_view new_window_host = "app.kestrona.test";

TEST(NewWindowPolicy, APersonsRequestGoesWhereAClickWould) {
    struct Case {
        const char* address;
        NewWindowOutcome outcome;
    };
    const Case cases[] = {
        {"https://other.example.test/a?b=1#c", NewWindowOutcome::open_in_browser},
        {"http://other.example.test/", NewWindowOutcome::open_in_browser},
        {"https://sub.app.kestrona.test/", NewWindowOutcome::open_in_browser},
        {"mailto:someone@example.test", NewWindowOutcome::open_in_browser},
        {"tel:+15551234567", NewWindowOutcome::open_in_browser},
        {"https://app.kestrona.test/channel/random", NewWindowOutcome::load_in_window},
        {"HTTPS://APP.KESTRONA.TEST/Upper", NewWindowOutcome::load_in_window},
        {"http://app.kestrona.test:8080/", NewWindowOutcome::load_in_window},
        // Nothing the one window should be replaced by.
        {"about:blank", NewWindowOutcome::nothing},
        {"data:text/html,<p>hi</p>", NewWindowOutcome::nothing},
        {"blob:https://app.kestrona.test/0d9e", NewWindowOutcome::nothing},
        {"javascript:alert(1)", NewWindowOutcome::nothing},
        // Schemes the navigation policy never hands to the desktop.
        {"ftp://other.example.test/file", NewWindowOutcome::nothing},
        {"smb://fileserver/share", NewWindowOutcome::nothing},
        {"file:///etc/passwd", NewWindowOutcome::nothing},
        {"custom-app://launch/now", NewWindowOutcome::nothing},
        {"kestrona://auth?code=abc", NewWindowOutcome::nothing},
    };
    for (const auto& [address, outcome] : cases) {
        const auto parsed = url::parse(address);
        ASSERT_TRUE(parsed.has_value()) << address;
        EXPECT_EQ(judge_new_window(*parsed, true, new_window_host), outcome) << address;
    }
}

TEST(NewWindowPolicy, AScriptOnItsOwnOpensNothing) {
    for (const char* address : {"https://other.example.test/", "https://app.kestrona.test/x", "mailto:a@b.test",
                                "tel:+4912345"}) {
        const auto parsed = url::parse(address);
        ASSERT_TRUE(parsed.has_value()) << address;
        EXPECT_EQ(judge_new_window(*parsed, false, new_window_host), NewWindowOutcome::nothing) << address;
    }
}

TEST(NewWindowPolicy, OneOpeningPerActionOfAPerson) {
    constexpr std::int64_t second = PersonsActions::action_lifetime_us;
    PersonsActions actions;
    EXPECT_TRUE(actions.take(0));  // a person's request the view saw no press for
    EXPECT_FALSE(actions.take(10));
    actions.acted();
    EXPECT_TRUE(actions.take(20));
    EXPECT_FALSE(actions.take(30));  // the same click's second and third window.open
    EXPECT_FALSE(actions.take(40));
    EXPECT_FALSE(actions.take(20 + second - 1));  // from a timer of the same click
    EXPECT_TRUE(actions.take(20 + second));       // later: an action the view did not see
    actions.acted();
    actions.acted();  // two presses before the page asked: still one opening
    EXPECT_TRUE(actions.take(20 + second + 1));
    EXPECT_FALSE(actions.take(20 + second + 2));
}

}  // namespace
}  // namespace kestrona::window
