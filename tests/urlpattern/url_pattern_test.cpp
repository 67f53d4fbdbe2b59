// The pattern object's own contract, beyond the conformance table: errors as values, input that
// does not parse as no match, and the forms of input the shell uses.
#include <gtest/gtest.h>

#include "platform/url/url.h"
#include "platform/urlpattern/url_pattern.h"

namespace kestrona::urlpattern {
namespace {

// Named groups are reported under their names, while the unnamed `*` in the query gets the key
// "0". The C++ text `\\?` reaches the pattern as `\?`: escaped, the question mark opens the query,
// where a bare one after a group would make that group optional.
TEST(UrlPattern, GroupsOfEveryComponentAreReported) {
    const auto pattern = UrlPattern::compile("https://:sub.example.com/books/:id(\\d+)\\?q=*");
    ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
    // The custom expression `(\d+)` is what makes this true; `:sub` and `*` carry no expression of
    // their own.
    EXPECT_TRUE(pattern->has_regexp_groups());
    const auto url = url::parse("https://shop.example.com/books/42?q=red");
    ASSERT_TRUE(url.has_value());
    const auto result = pattern->exec(*url);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->hostname.groups.at("sub"), "shop");
    EXPECT_EQ(result->pathname.groups.at("id"), "42");
    EXPECT_EQ(result->search.groups.at("0"), "red");
    // One failing component fails the whole match: the host and query still fit, but "x" is not
    // made of digits.
    EXPECT_FALSE(pattern->exec("https://shop.example.com/books/x?q=red").has_value());
}

TEST(UrlPattern, RelativePatternTakesItsBase) {
    // The base supplies the scheme and host. The pattern's path starts with a slash, so the base's
    // `/app/` is not part of it.
    const auto pattern = UrlPattern::compile("/api/*", "https://example.com/app/");
    ASSERT_TRUE(pattern.has_value()) << pattern.error().message;
    EXPECT_EQ(pattern->hostname(), "example.com");
    EXPECT_TRUE(pattern->exec("https://example.com/api/v1").has_value());
    EXPECT_TRUE(pattern->exec("v1", "https://example.com/api/").has_value());
    EXPECT_FALSE(pattern->exec("https://example.org/api/v1").has_value());
    EXPECT_FALSE(UrlPattern::compile("/api/*").has_value());  // no base, no scheme
}

TEST(UrlPattern, IgnoreCaseFoldsPathQueryAndFragmentOnly) {
    const auto pattern =
        UrlPattern::compile("https://example.com/Docs?Q#H", std::nullopt, UrlPatternOptions{true});
    ASSERT_TRUE(pattern.has_value());
    // The upper-case host matches because URL parsing lowercases hosts; the option accounts for
    // the path, query and fragment.
    EXPECT_TRUE(pattern->exec("https://EXAMPLE.com/docs?q#h").has_value());
    const auto exact = UrlPattern::compile("https://example.com/Docs");
    ASSERT_TRUE(exact.has_value());
    EXPECT_FALSE(exact->exec("https://example.com/docs").has_value());
}

TEST(UrlPattern, DictionaryInputIsCanonicalisedBeforeMatching) {
    UrlPatternInit init;
    init.pathname = "/caf\xC3\xA9 menu";
    const auto pattern = UrlPattern::compile(init);
    ASSERT_TRUE(pattern.has_value());
    // The two UTF-8 bytes of the accented letter are percent-encoded one by one, and the space
    // becomes `%20`. The same raw text given as input below has to end up in this same form to
    // match.
    EXPECT_EQ(pattern->pathname(), "/caf%C3%A9%20menu");
    UrlPatternInit input;
    input.pathname = "/caf\xC3\xA9 menu";
    EXPECT_TRUE(pattern->exec(input).has_value());
    UrlPatternInit bad_port;
    bad_port.port = "http";
    EXPECT_FALSE(pattern->exec(bad_port).has_value());  // fails to canonicalise: no match
}

TEST(UrlPattern, MalformedPatternsAreErrorValues) {
    // In order: a group name used twice, an unclosed group, an unclosed IPv6 bracket, a group that
    // opens with `?` followed by another unclosed one, and an unclosed character class.
    for (const char* text : {"https://example.com/:id/:id", "https://example.com/(a", "https://[::1/",
                             "https://example.com/(?<n>a)(", "https://example.com/([a-)"}) {
        const auto pattern = UrlPattern::compile(text);
        EXPECT_FALSE(pattern.has_value()) << text;
        // The error may be read only when there is no pattern, so a text that wrongly compiles is
        // reported above and the loop goes on.
        if (!pattern) {
            EXPECT_FALSE(pattern.error().message.empty());
        }
    }
}

TEST(UrlPattern, BytesThatAreNotUtf8AreReplacedNotTrusted) {
    const auto pattern = UrlPattern::compile("https://example.com/\xff*");
    ASSERT_TRUE(pattern.has_value());
    // The byte 0xFF cannot occur in UTF-8. It becomes U+FFFD, whose UTF-8 bytes are EF BF BD, and
    // the `*` after it remains a wildcard.
    EXPECT_EQ(pattern->pathname(), "/%EF%BF%BD*");
    // The literal is split because a, b and c are hex digits and would otherwise be read as part
    // of the `\xff` escape.
    EXPECT_TRUE(pattern->exec("https://example.com/\xff" "abc").has_value());
}

TEST(UrlPattern, MovedPatternKeepsWorking) {
    auto pattern = UrlPattern::compile("https://example.com/*");
    ASSERT_TRUE(pattern.has_value());
    // The optional's pattern is left moved-from and is not used again; the new object has to match
    // on its own.
    UrlPattern moved = std::move(*pattern);
    EXPECT_TRUE(moved.exec("https://example.com/x").has_value());
}

}  // namespace
}  // namespace kestrona::urlpattern
