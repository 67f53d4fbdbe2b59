/*
 * Writes a label as ASCII: its ASCII code points first, then the others in ascending order, each
 * as a variable-length number that tells a decoder where to insert it. The encoder takes code
 * points, so UTF-8 text has to go through the converter at the end first. The digit thresholds are
 * recomputed after each insertion from the size of the number just written.
 */
#include "platform/url/punycode.h"

#include <cstdint>
#include <limits>

namespace kestrona::url::detail {
namespace {

constexpr std::uint32_t base = 36;
constexpr std::uint32_t tmin = 1;
constexpr std::uint32_t tmax = 26;
constexpr std::uint32_t skew = 38;
constexpr std::uint32_t damp = 700;
constexpr std::uint32_t initial_bias = 72;
constexpr std::uint32_t initial_n = 128;

char digit(std::uint32_t d) { return static_cast<char>(d < 26 ? 'a' + d : '0' + (d - 26)); }

// The first delta is damped harder because it also spans the gap from 128 up to the first
// non-ASCII code point. The loop then divides by 35 until delta is at most 455, adding 36 to the
// bias per round.
std::uint32_t adapt(std::uint32_t delta, std::uint32_t points, bool first) {
    delta = first ? delta / damp : delta / 2;
    delta += delta / points;
    std::uint32_t k = 0;
    while (delta > ((base - tmin) * tmax) / 2) {
        delta /= base - tmin;
        k += base;
    }
    return k + (((base - tmin + 1) * delta) / (delta + skew));
}

}  // namespace

bool punycode_encode_append(std::string& out, const std::u32string& label) {
    constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t basic = 0;
    for (const char32_t c : label) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++basic;
        }
    }
    if (basic > 0) out.push_back('-');
    std::uint32_t n = initial_n;
    std::uint32_t delta = 0;
    std::uint32_t bias = initial_bias;
    std::uint32_t handled = basic;
    const auto length = static_cast<std::uint32_t>(label.size());
    while (handled < length) {
        std::uint32_t m = max;
        for (const char32_t c : label) {
            if (c >= n && c < m) m = c;
        }
        // Checked by division beforehand, so the multiplication and addition below cannot wrap.
        if ((m - n) > (max - delta) / (handled + 1)) return false;
        delta += (m - n) * (handled + 1);
        n = m;
        for (const char32_t c : label) {
            // A smaller code point is already placed, so passing it moves the insertion position
            // by one; a wrap to zero is an overflow.
            if (c < n && ++delta == 0) return false;
            if (c != n) continue;
            std::uint32_t q = delta;
            // Digits go out least significant first, and one below its threshold ends the number.
            // For "bücher" delta is 124 * 6 + 1 = 745, giving digits 10, 21, 0 and so "kva" after
            // "bcher-".
            for (std::uint32_t k = base;; k += base) {
                const std::uint32_t t = k <= bias ? tmin : (k >= bias + tmax ? tmax : k - bias);
                if (q < t) break;
                out.push_back(digit(t + (q - t) % (base - t)));
                q = (q - t) / (base - t);
            }
            out.push_back(digit(q));
            bias = adapt(delta, handled + 1, handled == basic);
            delta = 0;
            ++handled;
        }
        ++delta;
        ++n;
    }
    return true;
}

std::u32string utf8_to_code_points(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        std::size_t len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
        // Keeps the reads below inside the text when the last sequence is cut short.
        if (i + len > text.size()) len = text.size() - i;
        char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
        for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace kestrona::url::detail
