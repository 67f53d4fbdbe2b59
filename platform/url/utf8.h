// UTF-8 validation and repair. The parser works on bytes; text that is not UTF-8 is first
// repaired the way a decoder would, so every parsed URL serialises to valid UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kestrona::url::detail {

[[nodiscard]] bool is_valid_utf8(std::string_view input);

// Replaces every maximal invalid subsequence with U+FFFD (as the WHATWG UTF-8 decoder does).
[[nodiscard]] std::string repair_utf8(std::string_view input);

[[nodiscard]] inline bool is_ascii(std::string_view input) {
    for (const char c : input) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace kestrona::url::detail
