#include "platform/urlpattern/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/urlpattern/code_points.h"

namespace kestrona::urlpattern {
namespace {

// Renders tokens compactly: "type:value" joined by spaces.
std::string render(const std::vector<Token>& tokens) {
    std::string out;
    for (const Token& token : tokens) {
        if (!out.empty()) out += ' ';
        switch (token.type) {
            case TokenType::open: out += "open"; break;
            case TokenType::close: out += "close"; break;
            case TokenType::regexp: out += "regexp"; break;
            case TokenType::name: out += "name"; break;
            case TokenType::character: out += "char"; break;
            case TokenType::escaped_char: out += "esc"; break;
            case TokenType::other_modifier: out += "mod"; break;
            case TokenType::asterisk: out += "star"; break;
            case TokenType::end: out += "end"; break;
            case TokenType::invalid_char: out += "invalid"; break;
        }
        out += ":" + token.value;
    }
    return out;
}

struct TokenCase {
    const char* input;
    const char* expected;  // nullptr: a strict error
};

TEST(Tokenizer, StrictPolicySplitsEveryConstruct) {
    const TokenCase cases[] = {
        {"", "end:"},
        {"/a", "char:/ char:a end:"},
        {"/:id", "char:/ name:id end:"},
        {":café", "name:café end:"},
        {"(\\d+)", "regexp:\\d+ end:"},
        {"((?:a)b)", "regexp:(?:a)b end:"},
        {"{a}?", "open:{ char:a close:} mod:? end:"},
        {"*+", "star:* mod:+ end:"},
        {"\\:", "esc:: end:"},
        {":1", nullptr},        // a name cannot start with a digit
        {"\\", nullptr},        // escape at the end
        {"(a", nullptr},        // unterminated group
        {"()", nullptr},        // empty group
        {"(?a)", nullptr},      // a group may not start with "?"
        {"((a))", nullptr},     // nested capturing group
        {"(é)", nullptr},       // non-ASCII inside an expression
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto tokens = tokenize(decode_utf8(c.input), TokenizePolicy::strict);
        if (c.expected == nullptr) {
            EXPECT_FALSE(tokens.has_value());
        } else {
            ASSERT_TRUE(tokens.has_value()) << tokens.error().message;
            EXPECT_EQ(render(*tokens), c.expected);
        }
    }
}

TEST(Tokenizer, LenientPolicyKeepsGoingWithInvalidTokens) {
    const auto tokens = tokenize(decode_utf8("a:1(b"), TokenizePolicy::lenient);
    ASSERT_TRUE(tokens.has_value());
    EXPECT_EQ(render(*tokens), "char:a invalid:: char:1 invalid:( char:b end:");
}

TEST(Tokenizer, TokenIndexCountsCodePoints) {
    const auto tokens = tokenize(decode_utf8("é:x"), TokenizePolicy::strict);
    ASSERT_TRUE(tokens.has_value());
    ASSERT_EQ(tokens->size(), 3u);
    EXPECT_EQ((*tokens)[1].index, 1u);
    EXPECT_EQ((*tokens)[2].index, 3u);
}

TEST(CodePoints, IllFormedUtf8BecomesReplacementCharacters) {
    EXPECT_EQ(to_scalar_values("a\xff" "b"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(to_scalar_values("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(to_scalar_values("caf\xC3\xA9"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace kestrona::urlpattern
