/*
 * Pins the exact script text that carries values to the page. Large objects and arrays are wrapped
 * in a JSON.parse string literal, provided it stays under a limit; other values go in as they are.
 */
#include "bridge/transport/callback_script.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::transport::testing {
namespace {

// A JSON array of exactly `size` bytes: ["xxx...x"].
std::string array_of_size(std::size_t size) { return "[\"" + std::string(size - 4, 'x') + "\"]"; }

TEST(CallbackScript, ObjectsAndArraysAbove10240BytesGoThroughJsonParse) {
    const std::string at_threshold = array_of_size(10240);
    // Guards the helper, whose brackets and quotes take four of the bytes: the threshold checks
    // are one byte apart.
    ASSERT_EQ(at_threshold.size(), 10240u);
    EXPECT_EQ(callback_value_expression(at_threshold), at_threshold);

    const std::string above = array_of_size(10241);
    EXPECT_EQ(callback_value_expression(above), "JSON.parse('" + above + "')");

    const std::string object = "{\"k\":\"" + std::string(10300, 'y') + "\"}";
    EXPECT_TRUE(callback_value_expression(object).starts_with("JSON.parse('{"));

    // Long values that are neither objects nor arrays stay as they are.
    const std::string text = "\"" + std::string(20000, 'z') + "\"";
    EXPECT_EQ(callback_value_expression(text), text);
}

TEST(CallbackScript, BackslashesAndApostrophesAreEscapedInTheLiteral) {
    // The padding lifts the text over the threshold; a shorter one would not be wrapped or
    // escaped.
    const std::string json = R"({"s":"it's a \"quote\" and a \\ backslash","pad":")" + std::string(10240, 'p') + "\"}";
    const std::string expression = callback_value_expression(json);
    // The text is read twice, as a script literal and then as JSON, so each backslash is doubled:
    // `\"` turns into `\\"`. The apostrophe is escaped because it would end the literal.
    EXPECT_TRUE(expression.starts_with(R"(JSON.parse('{"s":"it\'s a \\"quote\\" and a \\\\ backslash")"))
        << expression.substr(0, 60);
    EXPECT_TRUE(expression.ends_with("\"}')"));
}

TEST(CallbackScript, LiteralsReachingTheLimitFallBackToTheRawText) {
    const std::string json = array_of_size(10241);
    // The two added bytes are the enclosing quotes: 10243 in all. A limit of 10244 admits the
    // literal and 10243 does not, so it must be strictly shorter.
    const std::size_t literal = json.size() + 2;  // no character needs escaping here
    EXPECT_TRUE(callback_value_expression(json, literal + 1).starts_with("JSON.parse("));
    EXPECT_EQ(callback_value_expression(json, literal), json);
    EXPECT_EQ(kMaxJsonParseLiteral, 1073741822u);
}

TEST(CallbackScript, ScriptTexts) {
    // The largest 32-bit id must print unsigned; as a signed number it would read -1.
    EXPECT_EQ(run_callback_script(4294967295u, "null"), "window.__BRIDGE_INTERNALS__.runCallbackEntry([4294967295, null])");
    EXPECT_EQ(array_buffer_expression({0, 128, 255}), "new Uint8Array([0,128,255]).buffer");
    EXPECT_EQ(byte_array_json({}), "[]");
    EXPECT_EQ(console_error_script("bad \"x\"\n</script>"), R"(console.error("bad \"x\"\n</script>"))");
}

}  // namespace
}  // namespace kestrona::transport::testing
