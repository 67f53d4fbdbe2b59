/*
 * Turns the JSON text of a deep-link event into the sign-in callback address on the application's
 * host, or into nothing. The payload has to be an array in which each entry is a string that
 * parses as an address, so one bad entry rejects the whole payload even when the first is good. Of
 * a valid array only the first address counts, and only its query is carried over. The tests call
 * a single function and share no state.
 */
#include "src/shell/deep_link_routing.h"

#include <gtest/gtest.h>

namespace kestrona::shell {
namespace {

constexpr std::string_view host = "app.kestrona.test";

TEST(DeepLinkRouting, Payloads) {
    struct Case {
        const char* payload;
        std::optional<std::string> callback;
    };
    // The scheme, host, path and fragment of the first address have no effect on the result. A
    // missing query and an empty one both give a callback that ends in a bare question mark.
    const Case cases[] = {
        {R"(["kestrona://cb?code=abc&state=xyz"])", "https://app.kestrona.test/auth/callback?code=abc&state=xyz"},
        {R"(["kestrona://cb"])", "https://app.kestrona.test/auth/callback?"},
        {R"(["kestrona://cb?"])", "https://app.kestrona.test/auth/callback?"},
        {R"(["kestrona://cb?code=1#frag"])", "https://app.kestrona.test/auth/callback?code=1"},
        {R"(["kestrona://cb?first=1", "kestrona://cb?second=2"])", "https://app.kestrona.test/auth/callback?first=1"},
        {R"(["https://elsewhere.test/path?code=9"])", "https://app.kestrona.test/auth/callback?code=9"},
        {R"(["KESTRONA://CB?Code=Mixed"])", "https://app.kestrona.test/auth/callback?Code=Mixed"},
        // The query stays percent-encoded exactly as the parser holds it.
        {R"(["kestrona://cb?next=%2Fhome&name=J%C3%BCrgen"])",
         "https://app.kestrona.test/auth/callback?next=%2Fhome&name=J%C3%BCrgen"},
        {R"(["kestrona://cb?a b"])", "https://app.kestrona.test/auth/callback?a%20b"},
        // An all-ASCII host is only lowercased, its xn-- labels kept, so these addresses parse.
        {R"(["https://XN--A.test/path?code=5"])", "https://app.kestrona.test/auth/callback?code=5"},
        {R"(["kestrona://cb?code=1", "https://a.xn--pokxncvks/"])", "https://app.kestrona.test/auth/callback?code=1"},
        {R"([])", std::nullopt},
        {R"(["kestrona://cb?code=1", "not a url"])", std::nullopt},
        {R"(["kestrona://cb?code=1", 7])", std::nullopt},
        {R"("kestrona://cb?code=1")", std::nullopt},
        {R"({"url": "kestrona://cb?code=1"})", std::nullopt},
        {R"(not json)", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const auto& [payload, callback] : cases) {
        EXPECT_EQ(sign_in_callback_for(payload, host), callback) << payload;
    }
}

// The payload is one that routes well with a proper host, so the result can only come from the
// host setting, whose space cannot be part of an address.
TEST(DeepLinkRouting, MalformedHostSettingRoutesNothing) {
    EXPECT_EQ(sign_in_callback_for(R"(["kestrona://cb?code=1"])", "bad host/"), std::nullopt);
}

}  // namespace
}  // namespace kestrona::shell
