/*
 * Parses a media type in one pass from left to right. Each helper takes `rest` by reference and
 * removes what it consumed, so the order of the calls is the grammar. The first mismatch ends the
 * parse with a message, and the result owns copies of its text.
 */
#include "bridge/transport/media_type.h"

#include "bridge/transport/header_validity.h"

namespace kestrona::transport {
namespace {

bool is_white(char c) { return c == ' ' || c == '\t'; }

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Reads the longest token at the front of `rest`; empty when there is none.
std::string_view take_token(std::string_view& rest) {
    // Stops at the first character that is not a token character and leaves it in `rest` for the
    // caller to check.
    std::size_t n = 0;
    // A token is exactly what a header name may be made of.
    while (n < rest.size() && is_valid_header_name(rest.substr(n, 1))) ++n;
    const std::string_view token = rest.substr(0, n);
    rest.remove_prefix(n);
    return token;
}

void skip_white(std::string_view& rest) {
    while (!rest.empty() && is_white(rest.front())) rest.remove_prefix(1);
}

// A quoted string after its opening quote: backslash escapes the next character.
std::expected<std::string, std::string> take_quoted(std::string_view& rest) {
    std::string value;
    while (!rest.empty()) {
        const char c = rest.front();
        rest.remove_prefix(1);
        // The closing quote is already consumed, so `rest` starts right after it.
        if (c == '"') return value;
        if (c == '\\') {
            // A backslash as the very last character escapes nothing; the string counts as
            // unterminated.
            if (rest.empty()) break;
            value.push_back(rest.front());
            rest.remove_prefix(1);
            continue;
        }
        value.push_back(c);
    }
    return std::unexpected(std::string("unterminated quoted parameter value"));
}

}  // namespace

std::expected<MediaType, std::string> parse_media_type(std::string_view text) {
    std::string_view rest = text;
    skip_white(rest);
    while (!rest.empty() && is_white(rest.back())) rest.remove_suffix(1);

    MediaType media;
    const std::string_view type = take_token(rest);
    if (type.empty()) return std::unexpected(std::string("missing type"));
    // The test for empty must come first, since front() on an empty view is undefined.
    if (rest.empty() || rest.front() != '/') return std::unexpected(std::string("missing \"/\" after the type"));
    rest.remove_prefix(1);
    const std::string_view subtype = take_token(rest);
    if (subtype.empty()) return std::unexpected(std::string("missing subtype"));
    media.type = ascii_lower(type);
    media.subtype = ascii_lower(subtype);

    // Each round takes one parameter. For `text/plain; Charset="a\"b"` it stores the name
    // "charset" and the value a"b.
    while (true) {
        skip_white(rest);
        if (rest.empty()) break;
        if (rest.front() != ';') return std::unexpected(std::string("unexpected character after the media type"));
        rest.remove_prefix(1);
        skip_white(rest);
        // This accepts a trailing ";". A doubled one, as in "a/b;;c=d", fails below with a missing
        // parameter name.
        if (rest.empty()) break;
        const std::string_view name = take_token(rest);
        if (name.empty()) return std::unexpected(std::string("missing parameter name"));
        // No white space is skipped around "=", so "a/b; c = d" is refused here.
        if (rest.empty() || rest.front() != '=') return std::unexpected(std::string("missing \"=\" after a parameter name"));
        rest.remove_prefix(1);
        std::string value;
        // A quoted value may be empty, an unquoted one may not.
        if (!rest.empty() && rest.front() == '"') {
            rest.remove_prefix(1);
            auto quoted = take_quoted(rest);
            if (!quoted) return std::unexpected(std::move(quoted.error()));
            value = std::move(*quoted);
        } else {
            const std::string_view token = take_token(rest);
            if (token.empty()) return std::unexpected(std::string("missing parameter value"));
            value.assign(token);
        }
        // Repeated names are all kept, in the order written.
        media.parameters.emplace_back(ascii_lower(name), std::move(value));
    }
    return media;
}

}  // namespace kestrona::transport
