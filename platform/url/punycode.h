// Punycode (RFC 3492) encoding of one label, for the labels libidn2 will not convert itself.
#pragma once

#include <string>
#include <string_view>

namespace kestrona::url::detail {

// Appends the Punycode form of `label` (without the "xn--" prefix); false on overflow.
[[nodiscard]] bool punycode_encode_append(std::string& out, const std::u32string& label);

// The code points of valid UTF-8 text.
[[nodiscard]] std::u32string utf8_to_code_points(std::string_view text);

}  // namespace kestrona::url::detail
