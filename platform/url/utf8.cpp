/*
 * Validates and repairs UTF-8 with one shared scanner that measures the sequence at a given
 * position. Validation stops at the first bad sequence; repair writes U+FFFD for it, skips the
 * bytes the scanner reports as consumed and goes on.
 */
#include "platform/url/utf8.h"

#include <cstddef>

namespace kestrona::url::detail {
namespace {

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there are not one.
// On failure `consumed` holds the length of the maximal invalid subpart (at least 1).
std::size_t valid_sequence_length(std::string_view s, std::size_t i, std::size_t& consumed) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    consumed = 1;
    if (b0 < 0x80) return 1;
    std::size_t need = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        // The narrowed second-byte ranges exclude overlong forms (0xE0, 0xF0), surrogates (0xED)
        // and values above U+10FFFF (0xF4).
        if (b0 == 0xE0) lower = 0xA0;
        if (b0 == 0xED) upper = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) lower = 0x90;
        if (b0 == 0xF4) upper = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (i + k >= s.size()) return 0;
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < lower || b > upper) return 0;
        // Only the second byte has a special range; later ones take the full 0x80 to 0xBF.
        lower = 0x80;
        upper = 0xBF;
        // Counts only accepted bytes, so E2 82 41 fails with 2 consumed and repair keeps the 41 as
        // "A".
        consumed = k + 1;
    }
    return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view input) {
    std::size_t i = 0;
    while (i < input.size()) {
        if (static_cast<unsigned char>(input[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t consumed = 0;
        const std::size_t len = valid_sequence_length(input, i, consumed);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::string repair_utf8(std::string_view input) {
    std::string out;
    out.reserve(input.size() + 8);
    std::size_t i = 0;
    while (i < input.size()) {
        std::size_t consumed = 0;
        const std::size_t len = valid_sequence_length(input, i, consumed);
        if (len == 0) {
            out.append("\xEF\xBF\xBD");
            // At least 1 even on failure, so the loop always advances.
            i += consumed;
        } else {
            out.append(input.substr(i, len));
            i += len;
        }
    }
    return out;
}

}  // namespace kestrona::url::detail
