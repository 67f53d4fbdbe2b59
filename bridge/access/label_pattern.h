// Window and web-view label patterns: shell-style wildcards ("*", "?", bracketed classes)
// matched against the whole label, case-sensitively. "/" and leading dots are ordinary
// characters, since labels are names, not paths.
#pragma once

#include <string_view>

namespace kestrona::access {

[[nodiscard]] bool label_matches(std::string_view pattern, std::string_view label);

}  // namespace kestrona::access
