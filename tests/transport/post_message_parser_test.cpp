/*
 * Checks the parser that turns a page's posted JSON text and the page's address into a bridge
 * request. Most tests start from one valid message and change a single member, so a failure can be
 * traced to that member. Success gives the request plus a flag saying whether the custom protocol
 * is blocked; failure gives a text that names the first problem. Options are lenient about absence
 * but strict about types, and nesting depth is limited.
 */
#include "bridge/transport/post_message_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

using nlohmann::json;

// A complete message without `options`. It is returned by value, so each test can alter its own
// copy.
json message() {
    return json{{"cmd", "plugin:window|minimize"},
                {"callback", 7},
                {"error", 8},
                {"payload", {{"a", 1}}},
                {"__BRIDGE_INVOKE_KEY__", kInvokeKey}};
}

TEST(PostMessageParser, ReadsEveryMemberAndDefaultsTheOptions) {
    const auto posted = parse_post_message(kStartPage, message().dump());
    ASSERT_TRUE(posted.has_value()) << posted.error();
    const BridgeRequest& request = posted->request;
    EXPECT_EQ(request.command, "plugin:window|minimize");
    EXPECT_EQ(request.callback, 7u);
    EXPECT_EQ(request.error, 8u);
    // The payload becomes the body as a JSON value, without being turned into text again.
    EXPECT_EQ(std::get<json>(request.body), json({{"a", 1}}));
    EXPECT_EQ(request.invoke_key, kInvokeKey);
    EXPECT_EQ(request.url.href(), kStartPage);
    // With no `options` member the request has no headers and the protocol counts as not blocked.
    EXPECT_TRUE(request.headers.empty());
    EXPECT_FALSE(posted->custom_protocol_blocked);
}

TEST(PostMessageParser, ReadsTheOptions) {
    json m = message();
    // nlohmann reads a brace list as an object when each element is a pair that starts with a
    // string; that is how the nested lists here become the headers map.
    m["options"] = {{"headers", {{"X-One", "1"}, {"x-two", "two words"}}}, {"customProtocolIpcBlocked", true}};
    const auto posted = parse_post_message(kStartPage, m.dump());
    ASSERT_TRUE(posted.has_value()) << posted.error();
    EXPECT_TRUE(posted->custom_protocol_blocked);
    EXPECT_EQ(posted->request.headers.size(), 2u);
    EXPECT_EQ(posted->request.headers.get("x-one"), "1");
    EXPECT_EQ(posted->request.headers.get("X-Two"), "two words");

    // Null options, an empty object and null headers all mean the same as leaving the options out.
    // A wrong type in the same places is an error, as the malformed cases show.
    for (const json& options : {json(nullptr), json::object(), json{{"headers", nullptr}}}) {
        m["options"] = options;
        const auto defaults = parse_post_message(kStartPage, m.dump());
        ASSERT_TRUE(defaults.has_value()) << defaults.error();
        EXPECT_FALSE(defaults->custom_protocol_blocked);
        EXPECT_TRUE(defaults->request.headers.empty());
    }
}

TEST(PostMessageParser, NullPayloadIsAValue) {
    json m = message();
    m["payload"] = nullptr;
    const auto posted = parse_post_message(kStartPage, m.dump());
    ASSERT_TRUE(posted.has_value());
    // The body holds JSON null, so the member was present. Removing `payload` altogether is an
    // error, which means the parser must test for presence and not for null.
    EXPECT_TRUE(std::get<json>(posted->request.body).is_null());
}

TEST(PostMessageParser, MalformedMessagesFailWithTheirReason) {
    struct Case {
        std::string name;
        std::string text;
        std::string message;  // prefix
    };
    // Replaces a member or adds it if absent, which is how the `options` cases work, since the
    // base message has none.
    const auto with = [](const std::string& member, const json& value) {
        json m = message();
        m[member] = value;
        return m.dump();
    };
    // Gives a message lacking one member, so the other members cannot be the cause of the error.
    const auto without = [](const std::string& member) {
        json m = message();
        m.erase(member);
        return m.dump();
    };
    // For u32 members, a whole number out of range is an invalid value, with 4294967296 being the
    // first one too large, while 1.5 or "1" is an invalid type. The header messages stop at "at
    // line " because the position depends on how dump() orders the members.
    const Case cases[] = {
        {"not JSON", "{\"cmd\":", "[json.exception.parse_error.101] parse error at line 1, column 8"},
        {"empty text", "", "[json.exception.parse_error.101] parse error at line 1, column 1"},
        {"not an object", "[1,2]", "invalid type: array, expected a bridge message object"},
        {"missing cmd", without("cmd"), "missing field `cmd`"},
        {"missing callback", without("callback"), "missing field `callback`"},
        {"missing error", without("error"), "missing field `error`"},
        {"missing payload", without("payload"), "missing field `payload`"},
        {"missing key", without("__BRIDGE_INVOKE_KEY__"), "missing field `__BRIDGE_INVOKE_KEY__`"},
        {"cmd not text", with("cmd", 5), "invalid type: number, expected a string"},
        {"callback negative", with("callback", -1), "invalid value: integer `-1`, expected u32"},
        {"callback 2^32", with("callback", 4294967296ULL), "invalid value: integer `4294967296`, expected u32"},
        {"callback fraction", with("callback", 1.5), "invalid type: number, expected u32"},
        {"callback text", with("callback", "1"), "invalid type: string, expected u32"},
        {"error null", with("error", nullptr), "invalid type: null, expected u32"},
        {"key not text", with("__BRIDGE_INVOKE_KEY__", 1), "invalid type: number, expected a string"},
        {"options not object", with("options", "x"), "invalid type: string, expected a map of call options"},
        {"blocked not boolean", with("options", {{"customProtocolIpcBlocked", 1}}), "invalid type: number, expected a boolean"},
        {"headers not object", with("options", {{"headers", json::array()}}),
         "invalid type: array, expected a map of header names to values"},
        {"header value not text", with("options", {{"headers", {{"X-A", 1}}}}), "invalid type: number, expected a string"},
        {"header name invalid", with("options", {{"headers", {{"bad name", "v"}}}}), "invalid header `bad name` `v` at line "},
        {"header value invalid", with("options", {{"headers", {{"X-A", "a\nb"}}}}), "invalid header `X-A` `a\nb` at line "},
        {"header name empty", with("options", {{"headers", {{"", "v"}}}}), "invalid header `` `v` at line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto posted = parse_post_message(kStartPage, c.text);
        ASSERT_FALSE(posted.has_value());
        // Compares the beginning only: the JSON library's text goes on after the position, and
        // header errors end in a line and column.
        EXPECT_TRUE(posted.error().starts_with(c.message)) << posted.error();
    }
}

TEST(PostMessageParser, InvalidHeaderNamesTheParserPosition) {
    const std::string text = "{\"cmd\":\"c\",\"callback\":1,\"error\":2,\"payload\":null,\n"
                             "\"options\":{\"headers\":{\"bad name\":\"v\"}},\"__BRIDGE_INVOKE_KEY__\":\"k\"}";
    const auto posted = parse_post_message(kStartPage, text);
    ASSERT_FALSE(posted.has_value());
    // The position is the end of the header's name: line 2, the closing quote of "bad name".
    EXPECT_EQ(posted.error(), "invalid header `bad name` `v` at line 2 column 32");
}

// Arguments are copied and written by code that recurses, so nesting has a bound; past it the
// page gets a clear error instead of the shell running out of stack.
TEST(PostMessageParser, NestingIsBounded) {
    // Builds the text by hand, since dumping a deeply nested value would itself recurse. Depth 2
    // gives the payload [[]], and the surrounding message object adds one more level.
    const auto with_payload_depth = [](std::size_t depth) {
        const std::string payload = std::string(depth, '[') + std::string(depth, ']');
        return R"({"cmd":"c","callback":1,"error":2,"__BRIDGE_INVOKE_KEY__":"k","payload":)" + payload + "}";
    };
    // 500 arrays inside the message object stay under the limit of 512, so this passes while 600
    // does not.
    const auto accepted = parse_post_message(kStartPage, with_payload_depth(500));
    ASSERT_TRUE(accepted.has_value()) << accepted.error();
    EXPECT_TRUE(std::get<json>(accepted->request.body).is_array());

    // The second depth is far past the limit and must be refused with the same message, which
    // shows that the bound takes effect during parsing and not after a full tree has been built.
    for (const std::size_t depth : {std::size_t{600}, std::size_t{200000}}) {
        const auto refused = parse_post_message(kStartPage, with_payload_depth(depth));
        ASSERT_FALSE(refused.has_value()) << depth;
        EXPECT_TRUE(refused.error().starts_with("nesting deeper than 512 levels at line 1 column ")) << refused.error();
    }
}

TEST(PostMessageParser, PageAddressMustBeAUrl) {
    // The message itself is valid, so the address is the one thing that can fail.
    const auto posted = parse_post_message("not a url", message().dump());
    ASSERT_FALSE(posted.has_value());
    EXPECT_EQ(posted.error(), "the address of the posting page is not a valid URL");
}

}  // namespace
}  // namespace kestrona::transport::testing
