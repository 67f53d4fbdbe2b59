// Host parsing: bracketed IPv6, opaque hosts of non-special schemes, and domains (which may turn
// out to be IPv4 addresses). The result is always the host's serialisation.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace kestrona::url::detail {

[[nodiscard]] inline bool is_forbidden_host_code_point(unsigned char c) {
    switch (c) {
    case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<':
    case '>': case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
        return true;
    default:
        return false;
    }
}

[[nodiscard]] inline bool is_forbidden_domain_code_point(unsigned char c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// `input` must not be empty; the parser reports an empty host itself.
[[nodiscard]] std::expected<std::string, UrlError> parse_host_nonempty(std::string_view input, bool is_opaque);

}  // namespace kestrona::url::detail
