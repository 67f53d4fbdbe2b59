// The parsed form of one component pattern: a list of parts, plus the options that shape how a
// component's text is divided into segments.
#pragma once

#include <string>
#include <vector>

namespace kestrona::urlpattern {

enum class PartType {
    fixed_text,        // literal text
    regexp,            // a custom regular expression "(...)"
    segment_wildcard,  // a named group without a custom expression: one segment
    full_wildcard,     // "*": anything
};

enum class Modifier { none, optional, zero_or_more, one_or_more };

struct Part {
    PartType type = PartType::fixed_text;
    std::string value;  // fixed text, or the custom expression for PartType::regexp
    Modifier modifier = Modifier::none;
    std::string name;  // group name; numbered groups use "0", "1", ...
    std::string prefix;
    std::string suffix;
};

using PartList = std::vector<Part>;

// Per-component options. The delimiter ends a segment ("/" in paths, "." in host names); the
// prefix is the character that an optional or repeated group swallows along with itself.
struct ComponentOptions {
    std::string delimiter;  // empty or one character
    std::string prefix;     // empty or one character
    bool ignore_case = false;
};

inline ComponentOptions default_options() { return {}; }
inline ComponentOptions hostname_options() { return {".", "", false}; }
inline ComponentOptions pathname_options() { return {"/", "/", false}; }

[[nodiscard]] inline const char* modifier_string(Modifier modifier) {
    switch (modifier) {
        case Modifier::optional: return "?";
        case Modifier::zero_or_more: return "*";
        case Modifier::one_or_more: return "+";
        case Modifier::none: break;
    }
    return "";
}

}  // namespace kestrona::urlpattern
