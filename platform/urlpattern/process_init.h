// Completes a dictionary-form pattern or input: fills components from its base address and
// brings the given ones into their pattern (escaped) or canonical (input) form.
#pragma once

#include <expected>

#include "platform/urlpattern/pattern_error.h"
#include "platform/urlpattern/url_pattern.h"

namespace kestrona::urlpattern {

// `pattern`: the dictionary describes a pattern, so inherited values are escaped as pattern text
// and given values stay pattern text. `url`: it describes an input to match; every value is
// canonicalised and unset components are empty.
enum class InitType { pattern, url };

[[nodiscard]] std::expected<UrlPatternInit, PatternError> process_init(const UrlPatternInit& init,
                                                                       InitType type);

}  // namespace kestrona::urlpattern
