#include "bridge/access/label_pattern.h"

#include <fnmatch.h>

#include <string>

namespace kestrona::access {

bool label_matches(std::string_view pattern, std::string_view label) {
    // fnmatch reads C strings: a NUL inside either text would cut it short and let a longer
    // label pass as a shorter one, so such texts never match.
    if (pattern.find('\0') != std::string_view::npos || label.find('\0') != std::string_view::npos) {
        return false;
    }
    const std::string pattern_text(pattern);
    const std::string label_text(label);
    return fnmatch(pattern_text.c_str(), label_text.c_str(), 0) == 0;
}

}  // namespace kestrona::access
