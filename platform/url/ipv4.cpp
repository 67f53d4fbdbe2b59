/*
 * Recognises hosts whose last label is numeric, parses them into a 32-bit address and writes such
 * an address in dotted form. The recogniser and the parser share one number reader, which handles
 * the radix prefixes and returns nothing for malformed digits. Ranges are checked only by the
 * parser, so a host can be recognised as numeric and still be refused.
 */
#include "platform/url/ipv4.h"

#include <array>
#include <cstddef>

namespace kestrona::url::detail {
namespace {

// Any value above this cannot be part of a valid address; larger inputs saturate here so a
// long run of digits never overflows.
constexpr std::uint64_t saturation = std::uint64_t{1} << 40;

std::optional<std::uint64_t> parse_ipv4_number(std::string_view input) {
    if (input.empty()) return std::nullopt;
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        // A bare "0x" leaves no digits to read, so the loop is skipped and the value is 0.
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (const char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (radix == 16 && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
            digit = (c | 0x20) - 'a' + 10;
        } else {
            return std::nullopt;
        }
        if (digit >= radix) return std::nullopt;
        value = value * radix + digit;
        // The clamp stays above the largest limit parse_ipv4 applies, 2^32, so a saturated number
        // is still refused there.
        if (value > saturation) value = saturation;
    }
    return value;
}

}  // namespace

bool ends_in_a_number(std::string_view host) {
    if (!host.empty() && host.back() == '.') {
        // A single trailing dot is ignored, but "." alone has no number in it.
        if (host.size() == 1) return false;
        host.remove_suffix(1);
    }
    const std::size_t dot = host.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
    if (!last.empty()) {
        // Plain digits count without regard to radix: "1.09" is numeric here, and parse_ipv4 then
        // refuses it because 9 is not an octal digit.
        bool all_digits = true;
        for (const char c : last) {
            if (c < '0' || c > '9') {
                all_digits = false;
                break;
            }
        }
        if (all_digits) return true;
    }
    return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
           parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view host) {
    if (!host.empty() && host.back() == '.' && host.size() > 1) host.remove_suffix(1);
    std::array<std::uint64_t, 4> numbers{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string_view part =
            host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Tested before the store below, so a fifth part is refused instead of written past the
        // array.
        if (count == 4) return std::nullopt;
        const auto number = parse_ipv4_number(part);
        if (!number) return std::nullopt;
        numbers[count++] = *number;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    const std::uint64_t last = numbers[count - 1];
    // The last part fills all the bytes the earlier ones leave. With two parts its limit is 2^24,
    // so "1.256" is accepted and gives 1.0.1.0.
    if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return std::nullopt;
    std::uint64_t address = last;
    for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

void append_ipv4(std::string& out, std::uint32_t address) {
    for (int i = 3; i >= 0; --i) {
        out += std::to_string((address >> (8 * i)) & 0xFF);
        if (i != 0) out.push_back('.');
    }
}

}  // namespace kestrona::url::detail
