// One compiled component of a pattern: its normalised pattern text, the expression it is
// matched with, and the names of that expression's groups.
#pragma once

#include <glib.h>

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern/encoding_callback.h"
#include "platform/urlpattern/part.h"
#include "platform/urlpattern/pattern_error.h"

namespace kestrona::urlpattern {

struct RegexUnref {
    void operator()(GRegex* regex) const { g_regex_unref(regex); }
};
using RegexPtr = std::unique_ptr<GRegex, RegexUnref>;

// Components of a pattern that is kept are matched many times and get the engine's JIT; the
// throw-away component used to classify a scheme while a pattern text is cut up does not.
enum class CompileSpeed { once, repeated };

struct Component {
    std::string pattern_string;
    std::string regexp;  // the generated expression, in the page-script dialect
    RegexPtr regex;      // the same expression as compiled for GRegex; null when not needed
    std::vector<std::string> group_names;
    bool has_regexp_groups = false;
    // The pattern is a lone "*": any text without a line terminator matches.
    bool is_lone_wildcard = false;
    // The pattern is literal text (case-sensitive): only that text matches.
    std::optional<std::string> exact_text;
};

// The captured groups of a match, one per group name; std::nullopt for a group that took no part.
using Captures = std::vector<std::optional<std::string>>;

[[nodiscard]] std::expected<Component, PatternError> compile_component(
    std::string_view input, EncodingCallback encode, const ComponentOptions& options,
    CompileSpeed speed = CompileSpeed::repeated);

// Matches the whole of `input`; std::nullopt when it does not match.
[[nodiscard]] std::optional<Captures> match_component(const Component& component,
                                                      std::string_view input);

// Whether `input` matches, without collecting groups.
[[nodiscard]] bool test_component(const Component& component, std::string_view input);

// Whether the component accepts one of the special schemes ("http", "file", ...).
[[nodiscard]] bool matches_special_scheme(const Component& protocol);

}  // namespace kestrona::urlpattern
