/*
 * Turns the text of an IPv6 address into eight 16-bit pieces and writes such pieces back as
 * bracketed text. Parsing fills the array from the left in one pass, remembers where "::" stood,
 * and moves the pieces after it to the right end once the input is used up. Writing first picks
 * the run to shorten, then prints the pieces in order.
 */
#include "platform/url/ipv6.h"

#include <cstddef>
#include <utility>

#include "platform/url/percent_encoding.h"

namespace kestrona::url::detail {

std::optional<Ipv6Address> parse_ipv6(std::string_view input) {
    Ipv6Address address{};
    int piece_index = 0;
    int compress = -1;
    std::size_t p = 0;
    const std::size_t n = input.size();
    // Yields -1 past the end, so lookahead needs no bounds checks and a NUL byte in the input is
    // not taken for the end.
    auto at = [&](std::size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : -1; };

    if (at(p) == ':') {
        if (at(p + 1) != ':') return std::nullopt;
        p += 2;
        // The "::" itself uses up one piece, so it stands for at least one zero.
        ++piece_index;
        compress = piece_index;
    }
    while (at(p) != -1) {
        if (piece_index == 8) return std::nullopt;
        if (at(p) == ':') {
            if (compress != -1) return std::nullopt;
            ++p;
            ++piece_index;
            compress = piece_index;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && at(p) != -1 && is_ascii_hex_digit(static_cast<unsigned char>(at(p)))) {
            value = value * 16 + static_cast<unsigned>(hex_value(static_cast<unsigned char>(at(p))));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            // An IPv4 address in the last two pieces.
            if (length == 0) return std::nullopt;
            // Steps back over the digits just read as hexadecimal, to read them again as decimal.
            p -= length;
            if (piece_index > 6) return std::nullopt;
            int numbers_seen = 0;
            while (at(p) != -1) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4) {
                        ++p;
                    } else {
                        return std::nullopt;
                    }
                }
                if (at(p) < '0' || at(p) > '9') return std::nullopt;
                while (at(p) >= '0' && at(p) <= '9') {
                    const int number = at(p) - '0';
                    if (ipv4_piece == -1) {
                        ipv4_piece = number;
                    } else if (ipv4_piece == 0) {
                        // A leading zero is refused: "0" passes, "01" does not.
                        return std::nullopt;
                    } else {
                        ipv4_piece = ipv4_piece * 10 + number;
                    }
                    if (ipv4_piece > 255) return std::nullopt;
                    ++p;
                }
                // Two decimal numbers share a piece: "1.2" gives 0x01, then 0x0102.
                address[piece_index] = static_cast<std::uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
            }
            if (numbers_seen != 4) return std::nullopt;
            break;
        }
        if (at(p) == ':') {
            ++p;
            // A single trailing colon is an error; in "1::" the second colon is still there for
            // the next round.
            if (at(p) == -1) return std::nullopt;
        } else if (at(p) != -1) {
            return std::nullopt;
        }
        address[piece_index] = static_cast<std::uint16_t>(value);
        ++piece_index;
    }
    if (compress != -1) {
        // Counts the pieces after "::". For "1::2", compress is 2 and piece_index 3, so one swap
        // moves the 2 from index 2 to index 7, leaving zeros between.
        int swaps = piece_index - compress;
        piece_index = 7;
        while (piece_index != 0 && swaps > 0) {
            std::swap(address[piece_index], address[compress + swaps - 1]);
            --piece_index;
            --swaps;
        }
    } else if (piece_index != 8) {
        return std::nullopt;
    }
    return address;
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
    // The first longest run of at least two zero pieces is written as "::".
    int compress = -1;
    int best_length = 1;
    for (int i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && address[j] == 0) ++j;
        // The strict comparison keeps the earlier of two equally long runs.
        if (j - i > best_length) {
            best_length = j - i;
            compress = i;
        }
        i = j;
    }
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('[');
    bool ignore_zero = false;
    for (int i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0) continue;
        ignore_zero = false;
        if (compress == i) {
            // After an earlier piece its own ":" is already written, so one more completes "::".
            out.append(i == 0 ? "::" : ":");
            ignore_zero = true;
            continue;
        }
        const unsigned piece = address[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (piece >> shift) & 0xF;
            // Skips leading zeros but keeps the last digit, so 0x0db8 gives "db8" and 0 gives "0".
            if (digit != 0 || started || shift == 0) {
                out.push_back(hex[digit]);
                started = true;
            }
        }
        if (i != 7) out.push_back(':');
    }
    out.push_back(']');
}

}  // namespace kestrona::url::detail
