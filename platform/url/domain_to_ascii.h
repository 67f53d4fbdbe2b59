// Domain to ASCII as URLs define it: UTS #46 processing (see uts46.h), preceded by the mappings
// of Unicode versions newer than the system's ICU, and followed by the checks URLs add: a label
// that still starts with "xn--" once decoded, an empty result, and forbidden domain code points.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace kestrona::url::detail {

// `domain` is UTF-8 (already percent-decoded). ASCII domains without a label that starts with
// "xn--" take a fast path that never calls ICU: for them the whole processing is lower-casing.
[[nodiscard]] std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain);

}  // namespace kestrona::url::detail
