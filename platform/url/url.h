// The WHATWG URL: parsing, serialisation and the component accessors the shell needs.
// Errors are values; nothing here throws.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::url {

struct UrlError {
    std::string message;  // e.g. "relative URL without a base"
};

// Where a component setter (or the URL Pattern canonicaliser) starts the basic parser.
enum class StateOverride {
    none,
    scheme_start,
    authority,  // unused by setters, kept for completeness of the state machine
    host,
    hostname,
    port,
    path_start,
    query,
    fragment,
};

class Url {
public:
    // The serialisation ("href").
    [[nodiscard]] std::string href() const;
    [[nodiscard]] const std::string& scheme() const { return scheme_; }      // "https", lower case
    [[nodiscard]] std::string protocol() const { return scheme_ + ":"; }    // "https:"
    [[nodiscard]] const std::string& username() const { return username_; }
    [[nodiscard]] const std::string& password() const { return password_; }
    // The host as serialised (IPv6 in brackets), or nothing for a URL without host.
    [[nodiscard]] const std::optional<std::string>& host() const { return host_; }
    // "host" of the JS API: host plus ":" port when a port is set; "" without host.
    [[nodiscard]] std::string host_with_port() const;
    [[nodiscard]] std::string hostname() const { return host_.value_or(""); }
    [[nodiscard]] const std::optional<std::uint16_t>& port() const { return port_; }
    [[nodiscard]] std::optional<std::uint16_t> port_or_default() const;
    [[nodiscard]] bool has_opaque_path() const { return opaque_path_.has_value(); }
    [[nodiscard]] std::string pathname() const;  // serialised path
    [[nodiscard]] const std::optional<std::string>& query() const { return query_; }       // without "?"
    [[nodiscard]] const std::optional<std::string>& fragment() const { return fragment_; } // without "#"
    [[nodiscard]] std::string search() const;  // "?" + query, or "" when empty/absent
    [[nodiscard]] std::string hash() const;    // "#" + fragment, or "" when empty/absent
    // ASCII serialisation of the origin; "null" for opaque origins.
    [[nodiscard]] std::string origin() const;
    [[nodiscard]] bool is_special() const;

    // Setters with the URL Standard's API semantics: a value that does not parse changes nothing,
    // except that set_host keeps a valid host whose port is invalid ("example.com:99999"), as the
    // standard's host setter does.
    void set_protocol(std::string_view value);
    void set_username(std::string_view value);
    void set_password(std::string_view value);
    void set_host(std::string_view value);
    void set_hostname(std::string_view value);
    void set_port(std::string_view value);
    void set_pathname(std::string_view value);
    void set_search(std::string_view value);
    void set_hash(std::string_view value);

    friend bool operator==(const Url& a, const Url& b) { return a.href() == b.href(); }

private:
    friend class Parser;
    std::string scheme_;
    std::string username_;
    std::string password_;
    std::optional<std::string> host_;
    std::optional<std::uint16_t> port_;
    // The path as serialised: "/" before every segment ("" is the empty path, "/" one empty
    // segment). Unused while the URL has an opaque path.
    std::string path_;
    std::optional<std::string> opaque_path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// The basic URL parser without state override ("new URL(input, base)").
[[nodiscard]] std::expected<Url, UrlError> parse(std::string_view input, const Url* base = nullptr);
[[nodiscard]] std::expected<Url, UrlError> parse(std::string_view input, std::string_view base);

// The basic parser run on an existing URL from `state`, as the setters (and the URL Pattern
// canonicaliser) do. Changes made before a failure stay, as with the setters. The setters' own
// preconditions (no host change on an opaque path, no port on a file URL...) are the caller's.
// A leading "?" or "#" is not stripped, and the query or fragment states append to what the URL
// holds (an absent one starts empty).
[[nodiscard]] std::expected<void, UrlError> parse_into(Url& url, std::string_view input, StateOverride state);

// Host parsing on its own (used by the URL Pattern canonicaliser): returns the serialised host.
[[nodiscard]] std::expected<std::string, UrlError> parse_host(std::string_view input, bool is_opaque);

[[nodiscard]] bool is_special_scheme(std::string_view scheme);
[[nodiscard]] std::optional<std::uint16_t> default_port(std::string_view scheme);

// Percent-encoding helpers that other parts of the shell share.
[[nodiscard]] std::string percent_decode(std::string_view input);  // bytes, may be invalid UTF-8
// encodeURIComponent of ECMAScript: everything but A-Z a-z 0-9 - _ . ! ~ * ' ( ) is encoded.
[[nodiscard]] std::string encode_uri_component(std::string_view input);

}  // namespace kestrona::url
