#include "platform/urlpattern/regexp_translation.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace kestrona::urlpattern {
namespace {

bool full_match(const std::string& pattern, const char* subject) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GRegex) regex = g_regex_new(("^(?:" + pattern + ")$").c_str(), G_REGEX_DOLLAR_ENDONLY,
                                          static_cast<GRegexMatchFlags>(0), &error);
    EXPECT_NE(regex, nullptr) << pattern << ": " << (error != nullptr ? error->message : "");
    return regex != nullptr && g_regex_match(regex, subject, static_cast<GRegexMatchFlags>(0), nullptr);
}

struct TranslationCase {
    const char* source;
    const char* accepted;  // a subject the expression must match
    const char* refused;   // a subject it must not match
};

TEST(RegexpTranslation, KeepsPageScriptMeaning) {
    const TranslationCase cases[] = {
        {"\\d+", "123", "\xd9\xa3"},                // ASCII digits only
        {"\\w+", "a_1", "\xc3\xa9"},                // ASCII word characters only
        {"\\s", "\xe2\x80\xa8", "a"},               // line separator is white space
        {"[^]", "]", ""},                           // any character
        {"[]", "", "a"},                            // no character (so only "" fails too)
        {".", "a", "\n"},                           // dot stops at line terminators
        {"\\u0041\\u{42}", "AB", "ab"},
        {"\\x41\\cJ", "A\n", "A"},
        {"a{2,3}", "aaa", "aaaa"},
        {"(?<y>\\d)\\k<y>", "11", "12"},
        {"(a)\\1", "aa", "ab"},
        {"[\\d&&[0-1]]", "0", "3"},                 // intersection
        {"[[a-z]--a]", "z", "a"},                   // difference
        {"[[a-z]--[aeiou]]", "b", "e"},
        {"[^[a-c]]", "d", "b"},
        {"[\\q{abc|d}x]", "abc", "ab"},
        {"\\p{Lu}", "A", "a"},
        {"\\p{Script=Greek}", "\xce\xb1", "a"},
        {"a\\b", "a", "ab"},
        {"\\/\\.", "/.", "/a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const auto translated = translate_regexp(c.source);
        ASSERT_TRUE(translated.has_value()) << translated.error().message;
        if (std::string(c.accepted).size() > 0 || std::string(c.source) != "[]") {
            EXPECT_TRUE(full_match(*translated, c.accepted)) << *translated;
        }
        EXPECT_FALSE(full_match(*translated, c.refused)) << *translated;
    }
}

TEST(RegexpTranslation, OptionalFullWildcardLeavesItsGroupUnsetWhenEmpty) {
    const auto translated = translate_regexp("^(.*)(.*)?$");
    ASSERT_TRUE(translated.has_value());
    g_autoptr(GRegex) regex = g_regex_new(translated->c_str(), G_REGEX_DOLLAR_ENDONLY,
                                          static_cast<GRegexMatchFlags>(0), nullptr);
    ASSERT_NE(regex, nullptr);
    GMatchInfo* raw = nullptr;
    ASSERT_TRUE(g_regex_match(regex, "foobar", static_cast<GRegexMatchFlags>(0), &raw));
    g_autoptr(GMatchInfo) info = raw;
    int start = 0;
    int end = 0;
    // Either the group is absent from the match or its start is -1: both mean "unset".
    const bool fetched = g_match_info_fetch_pos(info, 2, &start, &end);
    EXPECT_TRUE(!fetched || start == -1);
}

TEST(RegexpTranslation, RefusesWhatPageScriptsRefuse) {
    const char* const cases[] = {
        "a++",       // possessive quantifier
        "(?>a)",     // atomic group
        "(?i)a",     // inline option
        "(?R)",      // recursion
        "\\Aa\\z",   // anchors of PCRE only
        "\\Qa\\E",   // quoting
        "\\e",       // unknown escape
        "a{",        // lone brace
        "a}",
        "]",
        "*a",        // nothing to repeat
        "(?=a)*",    // repeated look-ahead
        "\\2(a)",    // back-reference to a missing group
        "[a-]",      // "-" must be escaped in set notation
        "[(]",       // so must "("
        "[a&&&b]",
        "[a-z&&b]",  // a range is not an operand of "&&"
        "[z-a]",
        "\\u{110000}",
        "\\ud800",   // a lone surrogate cannot occur in our text
        "(a",
        "a)",
    };
    for (const char* source : cases) {
        EXPECT_FALSE(translate_regexp(source).has_value()) << source;
    }
}

TEST(RegexpTranslation, DeeplyNestedClassesAreAnErrorNotAStackOverflow) {
    const std::string nested = std::string(100000, '[') + "a" + std::string(100000, ']');
    EXPECT_FALSE(translate_regexp(nested).has_value());
    const std::string shallow = std::string(8, '[') + "a" + std::string(8, ']');
    EXPECT_TRUE(translate_regexp(shallow).has_value());
}

}  // namespace
}  // namespace kestrona::urlpattern
