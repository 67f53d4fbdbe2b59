// The component setters and the accessors the shell reads.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/url/url.h"

namespace {

using kestrona::url::Url;

struct SetterCase {
    const char* href;
    void (Url::*setter)(std::string_view);
    const char* value;
    const char* expected_href;
};

const std::vector<SetterCase> setter_cases = {
    // protocol: special and other schemes do not mix; a default port disappears.
    {"https://example.com/", &Url::set_protocol, "http", "http://example.com/"},
    {"http://example.com:443/", &Url::set_protocol, "https", "https://example.com/"},
    {"http://example.com/", &Url::set_protocol, "ws:ignored", "ws://example.com/"},
    {"https://example.com/", &Url::set_protocol, "foo", "https://example.com/"},
    {"foo://x/", &Url::set_protocol, "http", "foo://x/"},
    {"mailto:me@example.com", &Url::set_protocol, "https", "mailto:me@example.com"},
    {"http://user@example.com/", &Url::set_protocol, "file", "http://user@example.com/"},
    {"file:///tmp/x", &Url::set_protocol, "http", "file:///tmp/x"},
    {"https://example.com/", &Url::set_protocol, "1http", "https://example.com/"},
    // username and password: percent-encoded, never on file URLs or URLs without host.
    {"http://example.com/", &Url::set_username, "me:you@", "http://me%3Ayou%40@example.com/"},
    {"http://a@example.com/", &Url::set_password, "p w", "http://a:p%20w@example.com/"},
    {"http://a:b@example.com/", &Url::set_username, "", "http://:b@example.com/"},
    {"file:///x", &Url::set_username, "a", "file:///x"},
    {"mailto:x", &Url::set_password, "a", "mailto:x"},
    // host: a port given with it replaces the old one; an invalid port still sets the host.
    {"http://example.com/p", &Url::set_host, "other.org:8080", "http://other.org:8080/p"},
    {"http://example.com:8080/", &Url::set_host, "other.org", "http://other.org:8080/"},
    {"http://example.com/", &Url::set_host, "example.net:65536", "http://example.net/"},
    {"https://example.com/", &Url::set_host, "EXAMPLE.org", "https://example.org/"},
    {"http://example.com/", &Url::set_host, "", "http://example.com/"},
    {"http://example.com/", &Url::set_host, "a b", "http://example.com/"},
    {"sc://x/", &Url::set_host, "", "sc:///"},
    {"sc://u@x/", &Url::set_host, "", "sc://u@x/"},
    {"mailto:a", &Url::set_host, "x", "mailto:a"},
    {"file://host/p", &Url::set_host, "localhost", "file:///p"},
    // host and hostname read a host as the parser does: an all-ASCII one is only lower-cased, its
    // "xn--" labels kept; any other one goes through UTS #46, which validates them.
    {"http://example.com/", &Url::set_host, "a.b.c.XN--pokxncvks:81", "http://a.b.c.xn--pokxncvks:81/"},
    {"https://example.com/", &Url::set_host, "xn--", "https://xn--/"},
    {"http://example.com/", &Url::set_host, "xn--a.\xC3\xA4", "http://example.com/"},
    {"http://example.com/", &Url::set_host, "xn--a<b", "http://example.com/"},
    // hostname: a port is refused.
    {"http://example.com:8080/", &Url::set_hostname, "other.org:99", "http://example.com:8080/"},
    {"http://example.com/", &Url::set_hostname, "[::1]", "http://[::1]/"},
    {"http://example.com/", &Url::set_hostname, "0x7f.1", "http://127.0.0.1/"},
    {"http://example.com:8080/", &Url::set_hostname, "Xn--zca.xn--A", "http://xn--zca.xn--a:8080/"},
    {"http://example.com/", &Url::set_hostname, "10.0.0.xn--pokxncvks", "http://10.0.0.xn--pokxncvks/"},
    {"http://example.com/", &Url::set_hostname, "xn--a.123", "http://example.com/"},
    {"http://example.com/", &Url::set_hostname, "xn--xn---epa.\xC3\xA4", "http://example.com/"},
    // port: digits up to the first other character; the default port reads as none.
    {"http://example.com/", &Url::set_port, "8080", "http://example.com:8080/"},
    {"http://example.com:8080/", &Url::set_port, "80", "http://example.com/"},
    {"http://example.com/", &Url::set_port, "8080stuff", "http://example.com:8080/"},
    {"http://example.com:1/", &Url::set_port, "stuff", "http://example.com:1/"},
    {"http://example.com:1/", &Url::set_port, "65536", "http://example.com:1/"},
    {"http://example.com:1/", &Url::set_port, "", "http://example.com/"},
    {"file:///x", &Url::set_port, "1", "file:///x"},
    // pathname: parsed as a path (dot segments resolved); "?" and "#" are encoded.
    {"http://example.com/a", &Url::set_pathname, "b c/../d", "http://example.com/d"},
    {"http://example.com/a", &Url::set_pathname, "?#", "http://example.com/%3F%23"},
    {"mailto:x", &Url::set_pathname, "y", "mailto:x"},
    {"sc://x/a", &Url::set_pathname, "", "sc://x"},
    {"file:///a", &Url::set_pathname, "C|/b", "file:///C:/b"},
    // search and hash: a leading "?" / "#" is optional; the empty value removes the component.
    {"http://a/?x#f", &Url::set_search, "", "http://a/#f"},
    {"http://a/", &Url::set_search, "?a=b c#d", "http://a/?a=b%20c%23d"},
    {"http://a/", &Url::set_search, "q='", "http://a/?q=%27"},
    {"sc://a/", &Url::set_search, "q='", "sc://a/?q='"},
    {"http://a/#x", &Url::set_hash, "", "http://a/"},
    {"http://a/", &Url::set_hash, "#x y", "http://a/#x%20y"},
    {"sc:opaque ?q", &Url::set_search, "", "sc:opaque%20"},
};

TEST(UrlSetters, FollowTheStandardApiSemantics) {
    for (const auto& test : setter_cases) {
        auto url = kestrona::url::parse(test.href);
        ASSERT_TRUE(url) << test.href;
        std::invoke(test.setter, *url, test.value);
        EXPECT_EQ(url->href(), test.expected_href) << test.href << " <- \"" << test.value << "\"";
        // Whatever a setter does, the result must survive a round trip through the parser.
        const auto again = kestrona::url::parse(url->href());
        ASSERT_TRUE(again) << url->href();
        EXPECT_EQ(again->href(), url->href());
    }
}

TEST(UrlAccessors, GiveTheComponentsTheShellReads) {
    const auto url = kestrona::url::parse("https://App.Kestrona.TEST:8443/auth/callback?code=1&x=%20#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->protocol(), "https:");
    EXPECT_EQ(url->host(), "app.kestrona.test");
    EXPECT_EQ(url->hostname(), "app.kestrona.test");
    EXPECT_EQ(url->host_with_port(), "app.kestrona.test:8443");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->pathname(), "/auth/callback");
    EXPECT_EQ(url->query(), "code=1&x=%20");
    EXPECT_EQ(url->search(), "?code=1&x=%20");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_EQ(url->hash(), "#frag");
    EXPECT_EQ(url->origin(), "https://app.kestrona.test:8443");
    EXPECT_TRUE(url->is_special());
    EXPECT_FALSE(url->has_opaque_path());
}

TEST(UrlAccessors, DistinguishAbsentFromEmptyComponents) {
    const auto bare = kestrona::url::parse("https://app.kestrona.test");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->href(), "https://app.kestrona.test/");
    EXPECT_EQ(bare->port(), std::nullopt);
    EXPECT_EQ(bare->port_or_default(), 443);
    EXPECT_EQ(bare->query(), std::nullopt);
    EXPECT_EQ(bare->fragment(), std::nullopt);
    EXPECT_EQ(bare->origin(), "https://app.kestrona.test");

    const auto empty = kestrona::url::parse("https://app.kestrona.test/?#");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->query(), "");
    EXPECT_EQ(empty->fragment(), "");
    EXPECT_EQ(empty->search(), "");
    EXPECT_EQ(empty->hash(), "");
    EXPECT_EQ(empty->href(), "https://app.kestrona.test/?#");
}

TEST(UrlAccessors, ReadCustomSchemeLinks) {
    const auto link = kestrona::url::parse("kestrona://Callback/done?token=a%20b&state=x y");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->scheme(), "kestrona");
    EXPECT_EQ(link->host(), "Callback");  // opaque hosts keep their case
    EXPECT_EQ(link->query(), "token=a%20b&state=x%20y");
    EXPECT_EQ(link->origin(), "null");
    EXPECT_FALSE(link->is_special());

    const auto opaque = kestrona::url::parse("KESTRONA:open?x=1");
    ASSERT_TRUE(opaque);
    EXPECT_EQ(opaque->scheme(), "kestrona");
    EXPECT_TRUE(opaque->has_opaque_path());
    EXPECT_EQ(opaque->host(), std::nullopt);
    EXPECT_EQ(opaque->pathname(), "open");
    EXPECT_EQ(opaque->query(), "x=1");
}

}  // namespace
