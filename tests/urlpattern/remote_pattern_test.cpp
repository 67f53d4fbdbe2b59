// The remote-address pattern that access control compiles from "https://" + application host.
#include <gtest/gtest.h>

#include "platform/url/url.h"
#include "platform/urlpattern/url_pattern.h"

namespace kestrona::urlpattern {
namespace {

constexpr const char* site_pattern = "https://app.kestrona.test";

struct AddressCase {
    const char* address;
    bool admitted;
};

TEST(RemotePattern, SiteTextAdmitsExactlyThatHostOverHttpsOnTheDefaultPort) {
    const auto pattern = compile_remote_pattern(site_pattern);
    ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
    const AddressCase cases[] = {
        {"https://app.kestrona.test", true},
        {"https://app.kestrona.test/", true},
        {"https://app.kestrona.test/auth/callback?code=1&state=2", true},
        {"https://app.kestrona.test/a/b/c.html#section-2", true},
        {"https://app.kestrona.test:443/settings", true},  // the parser drops the default port
        {"https://user:secret@app.kestrona.test/", true},
        {"https://APP.Kestrona.TEST/Docs", true},           // host names are lower-cased first
        {"https://app.kestrona.test/%7Euser?q=%20#x", true},
        {"http://app.kestrona.test/", false},
        {"wss://app.kestrona.test/", false},
        {"https://app.kestrona.test:8443/", false},
        {"https://app.kestrona.test:80/", false},
        {"https://sub.app.kestrona.test/", false},
        {"https://app.kestrona.test.evil.com/", false},
        {"https://evilapp.kestrona.test/", false},
        {"https://kestrona.test/", false},
        {"https://app.kestrona.test./", false},
        {"https://app.kestrona.test@evil.com/", false},
        {"https://evil.com/app.kestrona.test", false},
        {"https://evil.com/?https://app.kestrona.test/", false},
        {"file:///app.kestrona.test/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto url = url::parse(c.address);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(pattern->test(*url), c.admitted);
        EXPECT_EQ(pattern->exec(c.address).has_value(), c.admitted);
    }
}

TEST(RemotePattern, InputsThatDoNotParseAreNoMatch) {
    const auto pattern = compile_remote_pattern(site_pattern);
    ASSERT_TRUE(pattern.has_value());
    EXPECT_FALSE(pattern->exec("app.kestrona.test/").has_value());   // relative, no base
    EXPECT_FALSE(pattern->exec("https://app.kestrona.test:99999/").has_value());
    EXPECT_FALSE(pattern->exec("https://[app.kestrona.test]/").has_value());
}

struct AdjustmentCase {
    const char* text;
    const char* pathname;
    const char* search;
    const char* hash;
    const char* port;
};

TEST(RemotePattern, OpenPathQueryAndFragmentBecomeWildcardsOthersStay) {
    const AdjustmentCase cases[] = {
        {"https://app.kestrona.test", "*", "*", "*", ""},
        {"https://app.kestrona.test/", "*", "*", "*", ""},
        {"https://app.kestrona.test:443/?#", "*", "*", "*", ""},
        {"https://app.kestrona.test:8443", "*", "*", "*", "8443"},
        {"https://app.kestrona.test/docs/*", "/docs/*", "*", "*", ""},
        {"https://app.kestrona.test/docs?tab=1", "/docs", "tab=1", "*", ""},
        {"https://app.kestrona.test/docs#top", "/docs", "*", "top", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto pattern = compile_remote_pattern(c.text);
        ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
        EXPECT_EQ(pattern->protocol(), "https");
        EXPECT_EQ(pattern->hostname(), "app.kestrona.test");
        EXPECT_EQ(pattern->username(), "*");
        EXPECT_EQ(pattern->password(), "*");
        EXPECT_EQ(pattern->port(), c.port);
        EXPECT_EQ(pattern->pathname(), c.pathname);
        EXPECT_EQ(pattern->search(), c.search);
        EXPECT_EQ(pattern->hash(), c.hash);
    }
}

TEST(RemotePattern, MatchingIsCaseSensitiveInThePath) {
    const auto pattern = compile_remote_pattern("https://app.kestrona.test/Docs/*");
    ASSERT_TRUE(pattern.has_value());
    EXPECT_TRUE(pattern->exec("https://app.kestrona.test/Docs/a").has_value());
    EXPECT_FALSE(pattern->exec("https://app.kestrona.test/docs/a").has_value());
}

TEST(RemotePattern, TextsThatAreNotPatternsAreErrors) {
    for (const char* text : {"app.kestrona.test", "/docs", "https://app.kestrona.test/(", "https://app.kestrona.test:99999/",
                             "https://exa mple.com"}) {
        EXPECT_FALSE(compile_remote_pattern(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace kestrona::urlpattern
