#include <gtest/gtest.h>

#include <string>

#include "platform/urlpattern/component.h"
#include "platform/urlpattern/pattern_parser.h"
#include "platform/urlpattern/regexp_generation.h"

namespace kestrona::urlpattern {
namespace {

std::expected<std::string, PatternError> identity(std::string_view value) {
    return std::string(value);
}

struct GenerationCase {
    const char* pattern;
    const char* regexp;          // generated expression (page-script dialect)
    const char* names;           // group names joined by ","
    const char* pattern_string;  // normalised pattern text
};

TEST(PatternGeneration, PathPatternsGiveTheirExpressionNamesAndNormalisedText) {
    const GenerationCase cases[] = {
        {"/foo/bar", "^\\/foo\\/bar$", "", "/foo/bar"},
        {"/:id", "^(?:\\/([^\\/]+?))$", "id", "/:id"},
        {"/:id?", "^(?:\\/([^\\/]+?))?$", "id", "/:id?"},
        {"/:id+", "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))$", "id", "/:id+"},
        {"/:id*", "^(?:\\/((?:[^\\/]+?)(?:\\/(?:[^\\/]+?))*))?$", "id", "/:id*"},
        {"/*", "^(?:\\/(.*))$", "0", "/*"},
        {"/(\\d+)", "^(?:\\/(\\d+))$", "0", "/(\\d+)"},
        {"/{foo}?", "^\\/(?:foo)?$", "", "/{foo}?"},
        {"{/:a}{/:b}", "^(?:\\/([^\\/]+?))(?:\\/([^\\/]+?))$", "a,b", "/:a/:b"},
        {"/{x:id}", "^\\/(?:x([^\\/]+?))$", "id", "/{x:id}"},
        {"/:a\\b", "^(?:\\/([^\\/]+?))b$", "a", "{/:a}b"},  // "b" would extend the name
        {"/([^\\/]+?)", "^(?:\\/([^\\/]+?))$", "0", "/([^\\/]+?)"},
        {"/:name(.*)", "^(?:\\/(.*))$", "name", "/:name(.*)"},
        {"/*/:0", "", "", ""},  // duplicate group name "0"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto parts = parse_pattern_string(c.pattern, pathname_options(), identity);
        if (std::string(c.regexp).empty()) {
            EXPECT_FALSE(parts.has_value());
            continue;
        }
        ASSERT_TRUE(parts.has_value()) << parts.error().message;
        const auto [regexp, names] = generate_regexp_and_names(*parts, pathname_options());
        EXPECT_EQ(regexp, c.regexp);
        std::string joined;
        for (const auto& name : names) joined += (joined.empty() ? "" : ",") + name;
        EXPECT_EQ(joined, c.names);
        EXPECT_EQ(generate_pattern_string(*parts, pathname_options()), c.pattern_string);
    }
}

TEST(PatternGeneration, SegmentWildcardFollowsTheComponentDelimiter) {
    EXPECT_EQ(segment_wildcard_regexp(pathname_options()), "[^\\/]+?");
    EXPECT_EQ(segment_wildcard_regexp(hostname_options()), "[^\\.]+?");
    EXPECT_EQ(segment_wildcard_regexp(default_options()), "[^]+?");
}

TEST(PatternGeneration, EncodingErrorsStopParsing) {
    const auto refuse = [](std::string_view) -> std::expected<std::string, PatternError> {
        return std::unexpected(PatternError{"refused"});
    };
    const auto parts = parse_pattern_string("/a/:b", pathname_options(), refuse);
    ASSERT_FALSE(parts.has_value());
    EXPECT_EQ(parts.error().message, "refused");
}

struct MatchCase {
    const char* pattern;
    const char* input;
    const char* groups;  // nullptr: no match; otherwise "name=value" joined by ",", "-" for unset
};

TEST(Component, MatchesWholeInputAndReportsGroups) {
    const MatchCase cases[] = {
        {"/books/:id", "/books/12", "id=12"},
        {"/books/:id", "/books/12/x", nullptr},
        {"/books/:id?", "/books", "id=-"},
        {"/books/*", "/books/a/b", "0=a/b"},
        {"/:a+", "/x/y/z", "a=x/y/z"},
        {"/:a(\\d+)", "/42", "a=42"},
        {"/:a(\\d+)", "/4x", nullptr},
        {"/(\\d+)", "/\xd9\xa3", nullptr},  // "\d" is ASCII digits only
        {"/:x.html", "/a.html", "x=a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.input);
        const auto component = compile_component(c.pattern, identity, pathname_options());
        ASSERT_TRUE(component.has_value()) << component.error().message;
        const auto captures = match_component(*component, c.input);
        if (c.groups == nullptr) {
            EXPECT_FALSE(captures.has_value());
            continue;
        }
        ASSERT_TRUE(captures.has_value());
        std::string rendered;
        for (std::size_t i = 0; i < captures->size(); ++i) {
            if (!rendered.empty()) rendered += ",";
            rendered += component->group_names[i] + "=" + (*captures)[i].value_or("-");
        }
        EXPECT_EQ(rendered, c.groups);
    }
}

TEST(Component, IgnoreCaseAndRegexpGroupsAreReported) {
    ComponentOptions options = pathname_options();
    options.ignore_case = true;
    const auto component = compile_component("/Foo/(bar|baz)", identity, options);
    ASSERT_TRUE(component.has_value());
    EXPECT_TRUE(component->has_regexp_groups);
    EXPECT_TRUE(match_component(*component, "/FOO/BAZ").has_value());
    const auto plain = compile_component("/foo/:x", identity, pathname_options());
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->has_regexp_groups);
    EXPECT_FALSE(match_component(*plain, "/FOO/x").has_value());
}

TEST(Component, EmptyDelimiterWildcardMatchesAnything) {
    const auto component = compile_component(":all", identity, default_options());
    ASSERT_TRUE(component.has_value()) << component.error().message;
    EXPECT_TRUE(match_component(*component, "a/b.c]d").has_value());
    EXPECT_FALSE(match_component(*component, "").has_value());
}

TEST(Component, TextThatIsNotUtf8NeverMatches) {
    const auto component = compile_component("*", identity, default_options());
    ASSERT_TRUE(component.has_value());
    EXPECT_FALSE(match_component(*component, "a\xff").has_value());
    EXPECT_TRUE(match_component(*component, "a").has_value());
}

}  // namespace
}  // namespace kestrona::urlpattern
