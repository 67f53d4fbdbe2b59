/*
 * Turns the host text of a URL into its serialised form, choosing the route by the first character
 * and the opaque flag. A leading bracket means IPv6 whatever the flag, an opaque host is checked
 * and percent-encoded, and other input is decoded, converted to ASCII and, if its last label is a
 * number, read as IPv4. A step that fails ends the parse with a UrlError.
 */
#include "platform/url/host_parser.h"

#include "platform/url/domain_to_ascii.h"
#include "platform/url/ipv4.h"
#include "platform/url/ipv6.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/utf8.h"

namespace kestrona::url {
namespace detail {
namespace {

std::expected<std::string, UrlError> parse_opaque_host(std::string_view input) {
    // '%' is not in the forbidden set, so escapes already present in an opaque host are accepted
    // and are not decoded.
    for (const char c : input) {
        if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
            return std::unexpected(UrlError{"invalid character in host"});
        }
    }
    std::string out;
    out.reserve(input.size());
    percent_encode_append(out, input, EncodeSet::c0_control);
    return out;
}

bool contains_percent(std::string_view s) { return s.find('%') != std::string_view::npos; }

}  // namespace

std::expected<std::string, UrlError> parse_host_nonempty(std::string_view input, bool is_opaque) {
    if (input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return std::unexpected(UrlError{"unclosed IPv6 address"});
        const auto address = parse_ipv6(input.substr(1, input.size() - 2));
        if (!address) return std::unexpected(UrlError{"invalid IPv6 address"});
        std::string out;
        append_ipv6(out, *address);
        return out;
    }
    if (is_opaque) return parse_opaque_host(input);

    // Percent-decoding and UTF-8 repair are skipped when they cannot change anything.
    std::string decoded;
    // The view points into `input` or `decoded`; the latter is declared outside the branch so that
    // it outlives the view.
    std::string_view domain = input;
    if (contains_percent(input)) {
        decoded = percent_decode(input);
        if (!is_valid_utf8(decoded)) decoded = repair_utf8(decoded);
        domain = decoded;
    }
    auto ascii = domain_to_ascii(domain);
    if (!ascii) return std::unexpected(std::move(ascii.error()));
    if (ends_in_a_number(*ascii)) {
        const auto address = parse_ipv4(*ascii);
        if (!address) return std::unexpected(UrlError{"invalid IPv4 address"});
        std::string out;
        append_ipv4(out, *address);
        return out;
    }
    return std::move(*ascii);
}

}  // namespace detail

std::expected<std::string, UrlError> parse_host(std::string_view input, bool is_opaque) {
    if (input.empty()) {
        // An opaque host may be empty; a domain may not.
        if (is_opaque) return std::string{};
        return std::unexpected(UrlError{"empty host"});
    }
    return detail::parse_host_nonempty(input, is_opaque);
}

}  // namespace kestrona::url
