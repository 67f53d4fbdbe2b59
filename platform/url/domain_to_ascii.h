// Domain to ASCII: the lenient profile of UTS 46 that URLs use (no hyphen, STD3 or DNS length
// rules; bidi and joiner rules on), backed by libidn2, followed by the forbidden code point check.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace kestrona::url::detail {

// `domain` is UTF-8 (already percent-decoded). Plain lower-case ASCII domains without "xn--"
// labels take a fast path that never calls libidn2.
[[nodiscard]] std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain);

}  // namespace kestrona::url::detail
