/*
 * Converts between UTF-8 and code point strings, with a single routine deciding what is well
 * formed. Decoding and the check in to_scalar_values both walk the input through sequence_length,
 * so they agree on which bytes are bad. Encoding goes through append_utf8, one code point at a
 * time.
 */
#include "platform/urlpattern/code_points.h"

#include <cstdint>

namespace kestrona::urlpattern {

namespace {

constexpr char32_t replacement_character = 0xFFFD;

// Length of the well-formed UTF-8 sequence starting at `pos`, or 0 when it is ill-formed.
std::size_t sequence_length(std::string_view input, std::size_t pos, char32_t& code_point) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(input[i]); };
    const std::uint8_t lead = byte(pos);
    if (lead < 0x80) {
        code_point = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The smallest code point that needs this many bytes. Leads C0 and C1 are refused outright,
    // but E0 80 AF, an overlong "/", passes the lead test and is caught only by this bound.
    char32_t minimum = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Checked before any continuation byte is read, so a text cut off in mid-character is not read
    // past its end.
    if (pos + length > input.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t continuation = byte(pos + i);
        if ((continuation & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (continuation & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    code_point = value;
    return length;
}

}  // namespace

std::u32string decode_utf8(std::string_view input) {
    std::u32string out;
    out.reserve(input.size());
    std::size_t pos = 0;
    while (pos < input.size()) {
        char32_t code_point = 0;
        const std::size_t length = sequence_length(input, pos, code_point);
        if (length == 0) {
            out.push_back(replacement_character);
            // Skipping one byte rather than the expected length keeps a good character that
            // follows a bad lead: E2 41 gives U+FFFD and "A".
            ++pos;
        } else {
            out.push_back(code_point);
            pos += length;
        }
    }
    return out;
}

// Expects a scalar value: the range alone picks the length, and surrogates are not filtered out.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string encode_utf8(std::u32string_view input) {
    std::string out;
    out.reserve(input.size());
    for (const char32_t c : input) append_utf8(out, c);
    return out;
}

std::string to_scalar_values(std::string_view input) {
    // Most texts are plain ASCII or already well formed: only rebuild when something is wrong.
    std::size_t pos = 0;
    while (pos < input.size()) {
        char32_t code_point = 0;
        const std::size_t length = sequence_length(input, pos, code_point);
        if (length == 0) return encode_utf8(decode_utf8(input));
        pos += length;
    }
    return std::string(input);
}

}  // namespace kestrona::urlpattern
