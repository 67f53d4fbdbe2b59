// The free functions beside the parser, its error values, and regressions found by fuzzing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/url/url.h"

namespace {

namespace url = kestrona::url;

TEST(UrlErrors, AreValuesWithReadableMessages) {
    const auto relative = url::parse("/path");
    ASSERT_FALSE(relative);
    EXPECT_EQ(relative.error().message, "relative URL without a base");

    // In turn: no host, a port above 65535, an IPv6 address without its closing bracket, and an
    // IPv4 part above 255.
    EXPECT_FALSE(url::parse("https://"));
    EXPECT_FALSE(url::parse("http://a:99999/"));
    EXPECT_FALSE(url::parse("http://[::1/"));
    EXPECT_FALSE(url::parse("http://1.2.3.256/"));
    // The base is parsed too, and its failure fails the whole call.
    EXPECT_FALSE(url::parse("path", "not a base"));
    // A base with an opaque path takes a fragment and nothing else.
    EXPECT_EQ(url::parse("#x", "mailto:a").value().href(), "mailto:a#x");
    EXPECT_FALSE(url::parse("x", "mailto:a"));
}

TEST(UrlParse, ResolvesAgainstABase) {
    const auto base = url::parse("https://app.kestrona.test/a/b/c?q#f");
    ASSERT_TRUE(base);
    // An empty reference keeps the path and query of the base but drops its fragment. "http:x"
    // names a scheme other than the base's, so nothing is inherited and x becomes the host.
    const struct {
        const char* input;
        const char* expected;
    } cases[] = {
        {"d", "https://app.kestrona.test/a/b/d"},
        {"../d", "https://app.kestrona.test/a/d"},
        {"/d", "https://app.kestrona.test/d"},
        {"//other.test/x", "https://other.test/x"},
        {"?z", "https://app.kestrona.test/a/b/c?z"},
        {"#g", "https://app.kestrona.test/a/b/c?q#g"},
        {"", "https://app.kestrona.test/a/b/c?q"},
        {"http:x", "http://x/"},
    };
    for (const auto& test : cases) {
        // Takes the parsed base by pointer, so it is parsed once for all cases.
        const auto parsed = url::parse(test.input, &*base);
        ASSERT_TRUE(parsed) << test.input;
        EXPECT_EQ(parsed->href(), test.expected) << test.input;
    }
}

TEST(UrlParseHost, SerialisesEveryKindOfHost) {
    const struct {
        const char* input;
        bool opaque;
        const char* expected;
    } cases[] = {
        {"EXAMPLE.com", false, "example.com"},
        {"0x7f.1", false, "127.0.0.1"},
        {"0300.0250.0.1", false, "192.168.0.1"},
        {"4294967295", false, "255.255.255.255"},
        {"[0:0:0:0:0:0:0:1]", false, "[::1]"},
        {"[1:0:0:2:0:0:0:3]", false, "[1:0:0:2::3]"},
        {"[1:0:1:0:1:0:1:0]", false, "[1:0:1:0:1:0:1:0]"},
        {"[::ffff:192.168.0.1]", false, "[::ffff:c0a8:1]"},
        {"B%C3%BCcher.example", false, "xn--bcher-kva.example"},
        {"Host", true, "Host"},
        {"h\xC3\xA9", true, "h%C3%A9"},
        {"", true, ""},
    };
    for (const auto& test : cases) {
        const auto host = url::parse_host(test.input, test.opaque);
        ASSERT_TRUE(host) << test.input;
        EXPECT_EQ(*host, test.expected) << test.input;
    }
    // "a%25b" decodes to a forbidden percent sign, 0x100000000 is 2^32 and too large for IPv4, and
    // "09" is refused because 9 is no octal digit.
    for (const char* invalid : {"", "a b", "a%25b", "1.2.3.4.5", "0x100000000", "[::1", "[1::2::3]", "09"}) {
        EXPECT_FALSE(url::parse_host(invalid, false)) << invalid;
    }
    EXPECT_FALSE(url::parse_host("a<b", true));
}

TEST(UrlParseHost, ConvertsInternationalDomainsTheWayUrlsDo) {
    // Longer than the 63 bytes DNS allows for a label, and with the prefix used below it also
    // exceeds the limit for a whole name.
    const std::string long_ascii(250, 'a');
    // Several literals are split where a letter that is also a hex digit follows an escape:
    // "\xBCc" would be read as one escape.
    const struct {
        std::string input;
        std::string expected;
    } cases[] = {
        {"B\xC3\xBC" "cher.Example", "xn--bcher-kva.example"},       // mapped and encoded
        {"fa\xC3\x9F.de", "xn--fa-hia.de"},                       // non-transitional: sharp s stays
        {"\xEF\xBC\xA7o.com", "go.com"},                             // full-width letters map to ASCII
        {"a\xE3\x80\x82" "b\xC3\xA4", "a.xn--b-0fa"},              // ideographic full stop separates
        {"XN--bcher-KVA.test", "xn--bcher-kva.test"},               // an ASCII host is only lower-cased,
        {"XN--pokxncvks.test", "xn--pokxncvks.test"},               // valid Punycode or not
        {"\xE2\x98\x83.net", "xn--n3h.net"},                          // symbols: valid for URLs, not IDNA2008
        {"\xF0\x9F\x92\xA9", "xn--ls8h"},
        {"a\xE2\x98\x83" "b", "xn--ab-fsx"},
        {"-\xC3\xA4-.com", "xn-----via.com"},                         // hyphen rules do not apply to URLs
        {"ab--\xC3\xA4", "xn--ab---ooa"},
        {"\xC3\xA4." + long_ascii, "xn--4ca." + long_ascii},       // no DNS length limit
    };
    for (const auto& test : cases) {
        const auto host = url::parse_host(test.input, false);
        ASSERT_TRUE(host) << test.input << ": " << host.error().message;
        EXPECT_EQ(*host, test.expected) << test.input;
    }
    // The last host holds a label that the table above accepts. Beside a non-ASCII label the whole
    // name is validated, and its invalid Punycode is then refused.
    for (const char* invalid : {"\xEF\xBF\xBD", "\xC2\xAD", "a\xE2\x80\x8D.com", "\xEF\xBC\x85" "41.com", "\xF0\x9F\x92\xA9.123", "XN--pokxncvks.\xC3\xA4"}) {
        EXPECT_FALSE(url::parse_host(invalid, false)) << invalid;
    }
}

// The steps build on one another: each successful call changes the same URL, and the final href
// shows that the refused calls left no trace in it.
TEST(UrlParseInto, CanonicalisesOneComponentOfAnExistingUrl) {
    auto dummy = url::parse("https://dummy.invalid/");
    ASSERT_TRUE(dummy);
    ASSERT_TRUE(url::parse_into(*dummy, "Example.COM", url::StateOverride::hostname));
    EXPECT_EQ(dummy->host(), "example.com");
    // A hostname may not bring a port along, so the colon is an error here.
    EXPECT_FALSE(url::parse_into(*dummy, "a:1", url::StateOverride::hostname));
    ASSERT_TRUE(url::parse_into(*dummy, "8080", url::StateOverride::port));
    EXPECT_EQ(dummy->port(), 8080);
    EXPECT_FALSE(url::parse_into(*dummy, "x", url::StateOverride::port));
    EXPECT_FALSE(url::parse_into(*dummy, "65536", url::StateOverride::port));
    // With the query as the only target, '#' does not start a fragment but is encoded as %23.
    ASSERT_TRUE(url::parse_into(*dummy, "a b#c", url::StateOverride::query));
    EXPECT_EQ(dummy->query(), "a%20b%23c");
    ASSERT_TRUE(url::parse_into(*dummy, "x y", url::StateOverride::fragment));
    EXPECT_EQ(dummy->fragment(), "x%20y");
    EXPECT_EQ(dummy->href(), "https://example.com:8080/?a%20b%23c#x%20y");
}

TEST(UrlSchemes, KnowTheSpecialSchemesAndTheirPorts) {
    for (const char* scheme : {"http", "https", "ws", "wss", "ftp", "file"}) EXPECT_TRUE(url::is_special_scheme(scheme));
    // Scheme names are compared as they are, so "HTTP" is not special; the lower-case form is
    // needed.
    for (const char* scheme : {"kestrona", "HTTP", "blob", "data", ""}) EXPECT_FALSE(url::is_special_scheme(scheme));
    EXPECT_EQ(url::default_port("http"), 80);
    EXPECT_EQ(url::default_port("wss"), 443);
    EXPECT_EQ(url::default_port("ftp"), 21);
    // A special scheme need not have a default port: file has none.
    EXPECT_EQ(url::default_port("file"), std::nullopt);
    EXPECT_EQ(url::default_port("kestrona"), std::nullopt);
}

TEST(UrlPercentEncoding, DecodesAndEncodesComponents) {
    // Incomplete or malformed escapes, such as "%zz" and a final "%4", pass through unchanged.
    EXPECT_EQ(url::percent_decode("a%20b%2Fc%zz%4"), "a b/c%zz%4");
    // Decoding gives raw bytes: FF stays as it is, with no UTF-8 repair.
    EXPECT_EQ(url::percent_decode("%ff%C3%A9"), std::string("\xFF\xC3\xA9"));
    EXPECT_EQ(url::encode_uri_component("start_dragging"), "start_dragging");
    // Leaves the same punctuation alone as JavaScript's encodeURIComponent, and encodes the letter
    // é as its two UTF-8 bytes.
    EXPECT_EQ(url::encode_uri_component("a b/c?d=é&!~*'()"), "a%20b%2Fc%3Fd%3D%C3%A9%26!~*'()");
    EXPECT_EQ(url::percent_decode(url::encode_uri_component("plugin:opener|open_url")), "plugin:opener|open_url");
}

TEST(UrlParse, RepairsInvalidUtf8) {
    // Each invalid piece becomes U+FFFD, encoded as %EF%BF%BD. The lone C3 does not swallow the
    // '#' after it, which still starts the fragment. The last three bytes would encode a
    // surrogate, which UTF-8 forbids, so each of them is replaced separately.
    const auto parsed = url::parse("https://example.com/\xFF?\xC3#\xED\xA0\x80");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->href(), "https://example.com/%EF%BF%BD?%EF%BF%BD#%EF%BF%BD%EF%BF%BD%EF%BF%BD");
}

}  // namespace
