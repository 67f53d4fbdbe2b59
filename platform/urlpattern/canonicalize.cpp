#include "platform/urlpattern/canonicalize.h"

#include <cstdint>

#include "platform/url/url.h"

namespace kestrona::urlpattern {

namespace {

std::unexpected<PatternError> invalid(std::string_view component, std::string_view value) {
    return std::unexpected(
        PatternError{"invalid " + std::string(component) + " \"" + std::string(value) + "\""});
}

// The parser drops tabs and newlines anywhere in its input before it starts.
std::string without_tabs_and_newlines(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c != '\t' && c != '\n' && c != '\r') out.push_back(c);
    }
    return out;
}

// A special URL that setters can work on.
std::expected<url::Url, PatternError> special_dummy() {
    static const auto dummy = url::parse("https://dummy.invalid/");
    if (!dummy) return std::unexpected(PatternError{"the URL parser refuses its own dummy address"});
    return *dummy;
}

// A URL that is not special, standing in for the empty URL record that query and fragment
// canonicalisation start from: its query percent-encoding leaves "'" alone.
std::expected<url::Url, PatternError> non_special_dummy() {
    static const auto dummy = url::parse("dummy://dummy.invalid/");
    if (!dummy) return std::unexpected(PatternError{"the URL parser refuses its own dummy address"});
    return *dummy;
}

bool in_c0_control_percent_encode_set(unsigned char c) { return c < 0x20 || c > 0x7E; }

void percent_encode_byte(std::string& out, unsigned char c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 0xF]);
}

}  // namespace

Canonical canonicalize_protocol(std::string_view value) {
    if (value.empty()) return std::string();
    const auto parsed = url::parse(std::string(value) + "://dummy.invalid/");
    if (!parsed) return invalid("protocol", value);
    return parsed->scheme();
}

Canonical canonicalize_username(std::string_view value) {
    if (value.empty()) return std::string();
    auto dummy = special_dummy();
    if (!dummy) return std::unexpected(dummy.error());
    dummy->set_username(value);
    return dummy->username();
}

Canonical canonicalize_password(std::string_view value) {
    if (value.empty()) return std::string();
    auto dummy = special_dummy();
    if (!dummy) return std::unexpected(dummy.error());
    dummy->set_password(value);
    return dummy->password();
}

// The parser's host-name state on a special URL (the hostname setter), done here rather than
// through the setter because a pattern must learn when the value is refused: the first "/", "?",
// "#" or "\" ends the host, a ":" outside brackets (a port) is an error, and the host parser
// decides the rest.
Canonical canonicalize_hostname(std::string_view value) {
    if (value.empty()) return std::string();
    const std::string input = without_tabs_and_newlines(value);
    std::string buffer;
    bool inside_brackets = false;
    for (const char c : input) {
        if (c == ':' && !inside_brackets) return invalid("hostname", value);
        if (c == '/' || c == '?' || c == '#' || c == '\\') break;
        if (c == '[') inside_brackets = true;
        if (c == ']') inside_brackets = false;
        buffer.push_back(c);
    }
    if (buffer.empty()) return invalid("hostname", value);
    auto host = url::parse_host(buffer, /*is_opaque=*/false);
    if (!host) return invalid("hostname", value);
    return std::move(*host);
}

Canonical canonicalize_ipv6_hostname(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (const char c : value) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '[' && c != ']' && c != ':') return invalid("IPv6 hostname", value);
        result.push_back(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
    }
    return result;
}

// The parser's port state with a state override, as the port setter runs it: leading digits are
// the port and whatever follows them is ignored; no digits at all, or a number above 65535, is an
// error. The scheme's default port becomes the empty string.
Canonical canonicalize_port(std::string_view value, std::optional<std::string_view> protocol) {
    if (value.empty()) return std::string();
    const std::string input = without_tabs_and_newlines(value);
    std::uint32_t port = 0;
    std::size_t digits = 0;
    for (const char c : input) {
        if (c < '0' || c > '9') break;
        port = port * 10 + static_cast<std::uint32_t>(c - '0');
        ++digits;
        if (port > 65535) return invalid("port", value);
    }
    if (digits == 0) return invalid("port", value);
    if (protocol) {
        const auto default_port = url::default_port(*protocol);
        if (default_port && *default_port == port) return std::string();
    }
    return std::to_string(port);
}

Canonical canonicalize_port_without_protocol(std::string_view value) {
    return canonicalize_port(value, std::nullopt);
}

// The path setter on a special URL. A relative value is parsed behind "/-" so that the parser
// does not take its first segment for something else, and the two characters are removed again.
Canonical canonicalize_pathname(std::string_view value) {
    if (value.empty()) return std::string();
    const bool leading_slash = value.front() == '/';
    std::string modified = leading_slash ? std::string() : std::string("/-");
    modified.append(value);
    auto dummy = special_dummy();
    if (!dummy) return std::unexpected(dummy.error());
    dummy->set_pathname(modified);
    std::string result = dummy->pathname();
    if (!leading_slash) result.erase(0, std::min<std::size_t>(2, result.size()));
    return result;
}

// The parser's opaque-path state: text up to the first "?" or "#", with controls and non-ASCII
// percent-encoded.
Canonical canonicalize_opaque_pathname(std::string_view value) {
    if (value.empty()) return std::string();
    const std::string input = without_tabs_and_newlines(value);
    std::string result;
    result.reserve(input.size());
    for (const char c : input) {
        if (c == '?' || c == '#') break;
        const auto byte = static_cast<unsigned char>(c);
        if (in_c0_control_percent_encode_set(byte)) {
            percent_encode_byte(result, byte);
        } else {
            result.push_back(c);
        }
    }
    return result;
}

Canonical canonicalize_search(std::string_view value) {
    if (value.empty()) return std::string();
    auto dummy = non_special_dummy();
    if (!dummy) return std::unexpected(dummy.error());
    // The setter removes one leading "?"; the value has already lost its own.
    dummy->set_search("?" + std::string(value));
    return dummy->query().value_or("");
}

Canonical canonicalize_hash(std::string_view value) {
    if (value.empty()) return std::string();
    auto dummy = non_special_dummy();
    if (!dummy) return std::unexpected(dummy.error());
    dummy->set_hash("#" + std::string(value));
    return dummy->fragment().value_or("");
}

}  // namespace kestrona::urlpattern
