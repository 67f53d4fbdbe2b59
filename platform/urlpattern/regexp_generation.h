// Turns a part list into the regular expression a component is matched with (in the syntax of
// page scripts, translated for our engine separately) and back into a normalised pattern text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern/part.h"

namespace kestrona::urlpattern {

inline constexpr std::string_view full_wildcard_regexp = ".*";

// "[^" + delimiter + "]+?": one segment, at least one character.
[[nodiscard]] std::string segment_wildcard_regexp(const ComponentOptions& options);
// Backslash-escapes the characters that are special in a regular expression.
[[nodiscard]] std::string escape_regexp_string(std::string_view input);
// Backslash-escapes the characters that are special in a pattern text.
[[nodiscard]] std::string escape_pattern_string(std::string_view input);

struct RegexpAndNames {
    std::string regexp;               // anchored: "^...$"
    std::vector<std::string> names;   // the name of each capture group, in order
};

[[nodiscard]] RegexpAndNames generate_regexp_and_names(const PartList& parts,
                                                       const ComponentOptions& options);
[[nodiscard]] std::string generate_pattern_string(const PartList& parts,
                                                  const ComponentOptions& options);

}  // namespace kestrona::urlpattern
