/*
 * Checks where the window lets an address go, and the texts of the two addresses built for the
 * application host. Each table address is parsed first and the parsed form is judged against that
 * host, so the rows depend on the parser too. In the rows, the application's own host or no host
 * stays, another host goes to the browser over http or https, and other schemes naming another
 * host are refused.
 */
#include "src/window/navigation_policy.h"
#include "src/shell/addresses.h"

#include <gtest/gtest.h>

namespace kestrona::window {
namespace {

constexpr std::string_view host = "app.kestrona.test";

TEST(NavigationPolicy, Verdicts) {
    struct Case {
        const char* address;
        NavigationVerdict verdict;
    };
    // The host is compared whole and without regard to case: a subdomain or a longer name that
    // begins with it is foreign, while port and user part change nothing.
    const Case cases[] = {
        {"https://app.kestrona.test/login?desktop=1", NavigationVerdict::stay},
        {"http://app.kestrona.test/any/path", NavigationVerdict::stay},
        {"https://app.kestrona.test:8443/", NavigationVerdict::stay},
        {"wss://app.kestrona.test/socket", NavigationVerdict::stay},
        {"HTTPS://APP.KESTRONA.TEST/Upper", NavigationVerdict::stay},
        {"https://user:pw@app.kestrona.test/", NavigationVerdict::stay},
        {"about:blank", NavigationVerdict::stay},
        {"data:text/html,<p>hi</p>", NavigationVerdict::stay},
        {"blob:https://app.kestrona.test/0d9e", NavigationVerdict::stay},
        {"https://other.example.test/page", NavigationVerdict::open_in_browser},
        {"http://other.example.test/", NavigationVerdict::open_in_browser},
        {"https://sub.app.kestrona.test/", NavigationVerdict::open_in_browser},
        {"https://app.kestrona.test.evil.test/", NavigationVerdict::open_in_browser},
        {"mailto:someone@example.test", NavigationVerdict::stay},  // no host: stays in the window
        {"smb://fileserver/share", NavigationVerdict::refuse},
        {"file://fileserver/etc/passwd", NavigationVerdict::refuse},
        {"custom-app://launch/now", NavigationVerdict::refuse},
        {"ftp://other.example.test/", NavigationVerdict::refuse},
    };
    for (const auto& [address, verdict] : cases) {
        const auto parsed = url::parse(address);
        // Stops the test on an address that does not parse, since the next line dereferences the
        // result.
        ASSERT_TRUE(parsed.has_value()) << address;
        EXPECT_EQ(judge_navigation(*parsed, host), verdict) << address;
    }
}

TEST(NavigationPolicy, AddressesSentToTheApplication) {
    EXPECT_EQ(shell::start_address_text(host), "https://app.kestrona.test/login?desktop=1&chrome=1&v=2.3.2");
    EXPECT_EQ(shell::callback_address_text(host, "code=abc&state=xyz"),
              "https://app.kestrona.test/auth/callback?code=abc&state=xyz");
    // The question mark stays even when the query is empty.
    EXPECT_EQ(shell::callback_address_text(host, ""), "https://app.kestrona.test/auth/callback?");
}

}  // namespace
}  // namespace kestrona::window
