// Cuts a whole address pattern ("https://*.example.com/books/:id?q=*") into its component
// patterns, following the address grammar while treating pattern syntax as opaque.
#pragma once

#include <expected>
#include <string_view>

#include "platform/urlpattern/pattern_error.h"
#include "platform/urlpattern/url_pattern.h"

namespace kestrona::urlpattern {

[[nodiscard]] std::expected<UrlPatternInit, PatternError> parse_constructor_string(
    std::string_view input);

}  // namespace kestrona::urlpattern
