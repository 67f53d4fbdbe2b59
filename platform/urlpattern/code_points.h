// Pattern texts are scanned by code point, as the pattern grammar counts positions in characters
// rather than bytes. These helpers convert between UTF-8 and code point strings.
#pragma once

#include <string>
#include <string_view>

namespace kestrona::urlpattern {

// Decodes UTF-8; every ill-formed sequence becomes U+FFFD, so the result is always a valid
// sequence of scalar values (what a page's own string conversion would hand us).
[[nodiscard]] std::u32string decode_utf8(std::string_view input);
[[nodiscard]] std::string encode_utf8(std::u32string_view input);
void append_utf8(std::string& out, char32_t code_point);
// The same text with ill-formed sequences replaced by U+FFFD.
[[nodiscard]] std::string to_scalar_values(std::string_view input);

[[nodiscard]] constexpr bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }
[[nodiscard]] constexpr bool is_ascii_hex_digit(char32_t c) {
    return is_ascii_digit(c) || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
}
[[nodiscard]] constexpr bool is_ascii_alpha(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

}  // namespace kestrona::urlpattern
