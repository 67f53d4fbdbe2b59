/*
 * Converts between bytes and Z85 text one group at a time: four bytes are read as a big-endian
 * 32-bit number and written as five base-85 digits, most significant first, and decoding reverses
 * this. Both directions share one alphabet, from which the reverse table for decoding is built at
 * compile time. Lengths are checked before the loops, which can therefore index whole groups
 * without further bounds checks.
 */
#include "platform/key/z85.h"

#include <array>

namespace kestrona::key {
namespace {

constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(kAlphabet.size() == 85);

constexpr int kNotInAlphabet = -1;

// Maps each byte to its digit value, or kNotInAlphabet.
constexpr std::array<int, 256> make_digit_table() {
    std::array<int, 256> table{};
    // The fill is needed because 0 is a real digit, that of '0', and cannot mark an unknown
    // character.
    table.fill(kNotInAlphabet);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) {
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    }
    return table;
}
constexpr std::array<int, 256> kDigits = make_digit_table();

}  // namespace

std::expected<std::string, std::string> z85_encode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0) {
        return std::unexpected("Z85 input length must be a multiple of 4");
    }
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                              (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
        std::array<char, 5> group{};
        // Remainders come out lowest digit first, so the group is filled from its end. The bytes
        // 00 00 01 00 give 256 = 3 * 85 + 1, hence the text "00031".
        for (std::size_t j = group.size(); j-- > 0;) {
            group[j] = kAlphabet[value % 85];
            value /= 85;
        }
        text.append(group.data(), group.size());
    }
    return text;
}

std::expected<std::vector<std::uint8_t>, std::string> z85_decode(std::string_view text) {
    if (text.size() % 5 != 0) {
        return std::unexpected("Z85 text length must be a multiple of 5");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() / 5 * 4);
    for (std::size_t i = 0; i < text.size(); i += 5) {
        // Five digits reach 85^5 - 1, above 2^32 - 1, so the sum is kept in 64 bits and checked.
        std::uint64_t value = 0;
        for (std::size_t j = 0; j < 5; ++j) {
            const int digit = kDigits[static_cast<unsigned char>(text[i + j])];
            if (digit == kNotInAlphabet) {
                return std::unexpected("Z85 text holds a character outside the alphabet at offset " +
                                       std::to_string(i + j));
            }
            value = value * 85 + static_cast<std::uint64_t>(digit);
        }
        // "%nSc0" is the largest group accepted and gives FF FF FF FF; "%nSc1" is one higher and
        // is refused.
        if (value > 0xFFFF'FFFFu) {
            return std::unexpected("Z85 group at offset " + std::to_string(i) + " exceeds 32 bits");
        }
        bytes.push_back(static_cast<std::uint8_t>(value >> 24));
        bytes.push_back(static_cast<std::uint8_t>(value >> 16));
        bytes.push_back(static_cast<std::uint8_t>(value >> 8));
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

}  // namespace kestrona::key
