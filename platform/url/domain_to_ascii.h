// Domain to ASCII as URLs define it. An all-ASCII domain is only lower-cased: UTS #46 is not run
// on it, so its "xn--" labels are kept as they are, valid Punycode or not (the web engine reads
// such hosts the same way). Any other domain goes through UTS #46 processing (see uts46.h),
// preceded by the mappings of Unicode versions newer than the system's ICU and followed by the
// check that no label still starts with "xn--" once decoded. Every result must then be non-empty
// and free of forbidden domain code points.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace kestrona::url::detail {

// `domain` is UTF-8 (already percent-decoded). ICU is called only for a domain that is not all
// ASCII.
[[nodiscard]] std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain);

}  // namespace kestrona::url::detail
