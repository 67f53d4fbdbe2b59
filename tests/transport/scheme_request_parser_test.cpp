/*
 * Checks how an HTTP-style request to the bridge's scheme becomes a command, callback ids, an
 * origin, a key, headers and a body, or an error text. Each test starts from scheme_post, whose
 * default request parses, then alters the request or its address and hands it to
 * parse_scheme_request together with its own uri. The result holds either a parsed request or a
 * message, so the tests assert which one they got before reading it. The failure table describes
 * its alterations as functions made by set and drop.
 */
#include "bridge/transport/scheme_request_parser.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

struct FailureCase {
    std::string name;
    std::function<void(HttpRequest&)> change;
    std::string message;
};

// Copies the entries with other names into a new map and swaps it in at the end, so the loop never
// changes the map it walks. A name that is not there leaves the same entries.
void without(HttpRequest& request, std::string_view name) {
    HeaderMap kept;
    for (const auto& entry : request.headers) {
        if (!header_name_equals(entry.name, name)) kept.insert(entry.name, entry.value);
    }
    request.headers = kept;
}

// The names given here are already in the request from scheme_post, so these cases rely on the
// inserted value being the one the parser reads. The strings are captured by value because the
// returned function outlives the parameters.
std::function<void(HttpRequest&)> set(std::string name, std::string value) {
    return [name, value](HttpRequest& request) { request.headers.insert(name, value); };
}

std::function<void(HttpRequest&)> drop(std::string name) {
    return [name](HttpRequest& request) { without(request, name); };
}

TEST(SchemeRequestParser, EveryStepFailsWithItsOwnMessage) {
    // Valid UTF-8, but with bytes above 0x7F, which is enough for a header value to be refused as
    // text.
    const std::string not_text = "caf\xc3\xa9";
    // Most rows spoil one header of a good request. The row "content type before key" spoils two,
    // and its message shows that the content type is parsed before the key is looked for.
    // 4294967296 is 2^32, one more than a 32-bit id can hold.
    const FailureCase cases[] = {
        {"unparsable content type", set("Content-Type", "json"), "unknown content type"},
        {"content type before key", [](HttpRequest& r) { r.headers.insert("Content-Type", "x"); without(r, "Bridge-Invoke-Key"); },
         "unknown content type"},
        {"missing key", drop("Bridge-Invoke-Key"), "missing Bridge-Invoke-Key header"},
        {"key not text", set("Bridge-Invoke-Key", not_text), "Bridge invoke key header value must be a string"},
        {"missing origin", drop("Origin"), "missing Origin header"},
        {"origin not text", set("Origin", "https://" + not_text), "Origin header value must be a string"},
        {"origin null", set("Origin", "null"), "Origin header is not a valid URL"},
        {"origin relative", set("Origin", "/relative"), "Origin header is not a valid URL"},
        {"missing callback", drop("Bridge-Callback"), "missing Bridge-Callback header"},
        {"callback not text", set("Bridge-Callback", not_text), "Bridge callback header value must be a string"},
        {"callback negative", set("Bridge-Callback", "-1"), "Bridge callback header value must be a numeric string"},
        {"callback fraction", set("Bridge-Callback", "1.5"), "Bridge callback header value must be a numeric string"},
        {"callback 2^32", set("Bridge-Callback", "4294967296"), "Bridge callback header value must be a numeric string"},
        {"callback empty", set("Bridge-Callback", ""), "Bridge callback header value must be a numeric string"},
        {"callback plus only", set("Bridge-Callback", "+"), "Bridge callback header value must be a numeric string"},
        {"callback spaced", set("Bridge-Callback", " 5"), "Bridge callback header value must be a numeric string"},
        {"callback hex", set("Bridge-Callback", "0x10"), "Bridge callback header value must be a numeric string"},
        {"missing error", drop("Bridge-Error"), "missing Bridge-Error header"},
        {"error not text", set("Bridge-Error", not_text), "Bridge error header value must be a string"},
        {"error negative", set("Bridge-Error", "-7"), "Bridge error header value must be a numeric string"},
        {"other content type", set("Content-Type", "text/plain"), "content type text/plain is not implemented"},
        {"content type as written", set("Content-Type", "Text/Plain; charset=utf-8"),
         "content type Text/Plain; charset=utf-8 is not implemented"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so one alteration cannot leak into the next.
        HttpRequest request = scheme_post("plugin%3Awindow%7Cminimize");
        c.change(request);
        const auto parsed = parse_scheme_request(*request.uri, request);
        // Reading error() from a result that holds a value is undefined, so this has to stop the
        // test first.
        ASSERT_FALSE(parsed.has_value());
        EXPECT_EQ(parsed.error(), c.message);
    }
}

TEST(SchemeRequestParser, ReadsCommandIdsOriginKeyAndHeaders) {
    HttpRequest request = scheme_post("plugin%3Awindow%7Cstart_dragging", R"({"a":1})");
    request.headers.insert("X-Extra", "kept");
    // The largest 32-bit id, 2^32 - 1, with a leading plus sign: the sign is accepted before
    // digits, though the failure table refuses it alone.
    request.headers.insert("Bridge-Callback", "+4294967295");
    const auto parsed = parse_scheme_request(*request.uri, request);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    EXPECT_EQ(parsed->command, "plugin:window|start_dragging");
    EXPECT_EQ(parsed->callback, 4294967295u);
    EXPECT_EQ(parsed->error, 22u);
    // The origin has no path; the URL parser gives it the root path, hence the added slash.
    EXPECT_EQ(parsed->url.href(), kRemoteOrigin + "/");
    EXPECT_EQ(parsed->invoke_key, kInvokeKey);
    // std::get throws if the body was kept as bytes, so this also checks which alternative was
    // chosen.
    EXPECT_EQ(std::get<nlohmann::json>(parsed->body), nlohmann::json({{"a", 1}}));
    // Inserted as X-Extra and found as x-extra: lookup ignores case.
    EXPECT_EQ(parsed->headers.get("x-extra"), "kept");
    EXPECT_EQ(parsed->headers.size(), request.headers.size());
}

TEST(SchemeRequestParser, CommandIsThePathPercentDecodedWithInvalidUtf8Replaced) {
    // Decoding happens once, so "100%25" gives "100%", and malformed escapes such as "%zz" stay as
    // written. The byte FF is not valid UTF-8 and becomes U+FFFD. That literal is split because
    // "\xbdb" would be read as one hex escape.
    const std::pair<std::string, std::string> cases[] = {
        {"plugin%3Aevent%7Clisten", "plugin:event|listen"},
        {"plugin:window|close", "plugin:window|close"},
        {"app%20command", "app command"},
        {"bad%FFbyte", "bad\xef\xbf\xbd" "byte"},
        {"with?query#fragment", "with"},
        {"", ""},
        // Dot segments, written or escaped, are removed as the URL parser removes them.
        {"..", ""},
        {"%2e%2E", ""},
        {"%2E", ""},
        {"a%2eb", "a.b"},
        {"a.b", "a.b"},
        {"dir/sub", "dir/sub"},
        {"dir/../sub", "sub"},
        {"100%25", "100%"},
        {"bad%zz%", "bad%zz%"},
        {"(x)*'~!-_", "(x)*'~!-_"},
        {"sp ace", "sp ace"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [path, command] : cases) {
        SCOPED_TRACE(path);
        const HttpRequest request = scheme_post(path);
        const auto parsed = parse_scheme_request(*request.uri, request);
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(parsed->command, command);
    }
}

TEST(SchemeRequestParser, CommandIsReadFromEveryFormOfTheAddress) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://ipc.localhost/plugin%3Awindow%7Cclose", "plugin:window|close"},
        {"ipc://LOCALHOST/plugin%3Awindow%7Cclose", "plugin:window|close"},
        {"ipc://other/cmd", "cmd"},
        {"ipc://localhost", ""},
    };
    for (const auto& [uri, command] : cases) {
        SCOPED_TRACE(uri);
        HttpRequest request = scheme_post("");
        // Only the address is replaced; the headers stay those of a good request.
        request.uri = uri;
        const auto parsed = parse_scheme_request(*request.uri, request);
        ASSERT_TRUE(parsed.has_value()) << parsed.error();
        EXPECT_EQ(parsed->command, command);
    }
}

TEST(SchemeRequestParser, BodyFollowsTheContentType) {
    // No Content-Type at all: raw bytes.
    HttpRequest raw = scheme_post("cmd", "\x01\x02{", "application/json");
    // scheme_post always adds a Content-Type, so it can only be taken out afterwards.
    without(raw, "Content-Type");
    auto parsed = parse_scheme_request(*raw.uri, raw);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(std::get<Bytes>(parsed->body), bytes_of("\x01\x02{"));

    // A Content-Type that is not plain text counts as absent.
    HttpRequest odd = scheme_post("cmd", "xyz", "application/j\xc3\xa9son");
    // Unlike the key, origin and callback headers, a non-text value is no error here. "xyz" is not
    // JSON, so success shows that no JSON parse was tried.
    parsed = parse_scheme_request(*odd.uri, odd);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(std::get<Bytes>(parsed->body), bytes_of("xyz"));

    HttpRequest octets = scheme_post("cmd", "abc", "application/octet-stream");
    parsed = parse_scheme_request(*octets.uri, octets);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(std::get<Bytes>(parsed->body), bytes_of("abc"));

    // An empty JSON body becomes an empty object, where parsing the empty text would fail.
    HttpRequest empty = scheme_post("cmd", "", "application/json");
    parsed = parse_scheme_request(*empty.uri, empty);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(std::get<nlohmann::json>(parsed->body), nlohmann::json::object());

    HttpRequest with_charset = scheme_post("cmd", "[1,2]", "application/json; charset=utf-8");
    parsed = parse_scheme_request(*with_charset.uri, with_charset);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(std::get<nlohmann::json>(parsed->body), nlohmann::json::array({1, 2}));

    // The text is five characters long and ends where a value should start, so the error is
    // reported at column 6.
    HttpRequest broken = scheme_post("cmd", "{\"a\":", "application/json");
    parsed = parse_scheme_request(*broken.uri, broken);
    ASSERT_FALSE(parsed.has_value());
    // Only the start of the JSON library's message is compared, which leaves its remaining wording
    // free to differ.
    EXPECT_TRUE(parsed.error().starts_with("[json.exception.parse_error.101] parse error at line 1, column 6"))
        << parsed.error();
}

}  // namespace
}  // namespace kestrona::transport::testing
