// Which characters may form a group name (":name"): the identifier characters of page scripts.
#pragma once

namespace kestrona::urlpattern {

// `first` selects the rule for the first character of a name (identifier start) rather than the
// rule for the following ones (identifier part).
[[nodiscard]] bool is_valid_name_code_point(char32_t c, bool first);

}  // namespace kestrona::urlpattern
