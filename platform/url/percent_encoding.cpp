/*
 * Escapes and unescapes bytes as `%XX`: by the set of a URL part, by a fixed list for a component,
 * and back again. The functions share no state and work on single bytes, without checking for
 * UTF-8.
 */
#include "platform/url/percent_encoding.h"

#include "platform/url/url.h"

namespace kestrona::url {
namespace detail {

void percent_encode_append(std::string& out, std::string_view input, EncodeSet set) {
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        if (!in_encode_set(c, set)) continue;
        // Unescaped bytes are copied in runs: with the space in the set, `a b` appends `a`, `%20`,
        // then `b`. `input` must not view `out`, which may reallocate.
        out.append(input.data() + run_start, i - run_start);
        append_percent_encoded_byte(out, c);
        run_start = i + 1;
    }
    out.append(input.data() + run_start, input.size() - run_start);
}

}  // namespace detail

std::string percent_decode(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto c = static_cast<unsigned char>(input[i]);
        // An incomplete or non-hex escape stays as written: `%41%4` gives `A%4`. Decoded bytes are
        // not scanned again, so `%2541` gives `%41`.
        if (c == '%' && i + 2 < input.size() && detail::is_ascii_hex_digit(static_cast<unsigned char>(input[i + 1])) &&
            detail::is_ascii_hex_digit(static_cast<unsigned char>(input[i + 2]))) {
            out.push_back(static_cast<char>(detail::hex_value(static_cast<unsigned char>(input[i + 1])) * 16 +
                                            detail::hex_value(static_cast<unsigned char>(input[i + 2]))));
            i += 2;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

std::string encode_uri_component(std::string_view input) {
    auto unreserved = [](unsigned char c) {
        // '%' is not in the list, so encoding twice escapes twice.
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
    };
    std::string out;
    out.reserve(input.size());
    for (const char ch : input) {
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out.push_back(ch);
        } else {
            detail::append_percent_encoded_byte(out, c);
        }
    }
    return out;
}

}  // namespace kestrona::url
