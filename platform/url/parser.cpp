/*
 * Turns URL text into the stored parts of a Url with a byte-level state machine, run over a whole
 * URL (optionally against a base) or from a chosen state to change one part of an existing URL.
 * `Parser::run` cleans the input, picks the entry state and loops; the states share the cursor
 * `p`, a text `buffer`, the scheme `kind` and a few flags. A state stores its finished part in
 * `url` and names the next state, stepping `p` back when that state has to see the same byte. The
 * free functions at the end are thin entries to it.
 */
#include "platform/url/parser.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "platform/url/host_parser.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/scheme.h"
#include "platform/url/utf8.h"

namespace kestrona::url {
namespace {

using detail::EncodeSet;
using detail::SchemeKind;

// Where the cursor stands in the grammar. With an override the machine starts part-way in, and the
// states that read the base (no_scheme, relative, relative_slash, file, file_slash) are then out
// of reach.
enum class State : std::uint8_t {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// The current byte is held as an int from 0 to 255, so -1 cannot be confused with a NUL or 0xFF
// byte in the input.
constexpr int eof = -1;

// The bytes that end a run of ordinary characters in a state.
using StopTable = std::array<bool, 256>;
consteval StopTable make_stops(std::string_view stops) {
    StopTable table{};
    for (const char c : stops) table[static_cast<unsigned char>(c)] = true;
    return table;
}
constexpr StopTable authority_stops = make_stops("@/?#");
constexpr StopTable host_stops = make_stops(":/?#[]");
constexpr StopTable path_stops = make_stops("/?#");
// A path setter keeps '?' and '#' as path text, so only '/' ends a segment. The backslash of
// special URLs is checked separately in `run_length`.
constexpr StopTable path_override_stops = make_stops("/");

bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
char ascii_lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); }

// Accepts `C|` as well as `C:`; the path state rewrites the first form when it becomes the first
// segment of a file URL.
bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(static_cast<unsigned char>(s[0])) && s[1] == ':';
}
// The letter must fill a whole segment, so a third byte has to end it: `C:` and `C:/x` count,
// `C:x` does not.
bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
    if (s.size() == 2) return true;
    const char c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

// Setting bit 0x20 folds 'E' to 'e', so `%2E` and `%2e` both match.
bool is_percent_2e(std::string_view s) { return s.size() == 3 && s[0] == '%' && s[1] == '2' && (s[2] | 0x20) == 'e'; }
bool is_single_dot(std::string_view s) { return s == "." || is_percent_2e(s); }
// The length selects the spelling: 2 is `..`, 4 is `.%2e` or `%2e.`, and 6 is `%2e%2e`.
bool is_double_dot(std::string_view s) {
    switch (s.size()) {
    case 2:
        return s == "..";
    case 4:
        return (s[0] == '.' && is_percent_2e(s.substr(1))) || (s[3] == '.' && is_percent_2e(s.substr(0, 3)));
    case 6:
        return is_percent_2e(s.substr(0, 3)) && is_percent_2e(s.substr(3));
    default:
        return false;
    }
}

bool includes_credentials(const std::string& username, const std::string& password) {
    return !username.empty() || !password.empty();
}

std::unexpected<UrlError> fail(const char* message) { return std::unexpected(UrlError{message}); }

}  // namespace

// The stored path is one string with a '/' before each segment, so the search starts at 1 to skip
// the leading slash. `/C:` has a single segment; `/C:/` has two, the second one empty.
bool Parser::path_has_single_segment(const Url& url) {
    return !url.path_.empty() && url.path_.find('/', 1) == std::string::npos;
}

// Gives `C:` for `/C:/dir`. The empty path is handled first because `substr(1)` would throw on it.
// The view points into `url.path_` and is valid only until that string changes.
std::string_view Parser::first_path_segment(const Url& url) {
    if (url.path_.empty()) return {};
    const std::string_view path = url.path_;
    const std::size_t end = path.find('/', 1);
    return path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
}

// With an override, host and port are replaced, but credentials, path, query and fragment are
// appended to, so a caller that wants to replace those has to empty them first.
std::expected<void, UrlError> Parser::run(std::string_view input, const Url* base, Url& url,
                                          StateOverride state_override) {
    const bool has_override = state_override != StateOverride::none;

    // Leading and trailing C0 controls and spaces go (only for whole URLs); tabs and newlines go
    // everywhere. A copy is made only when there is something to remove inside.
    if (!has_override) {
        while (!input.empty() && static_cast<unsigned char>(input.front()) <= 0x20) input.remove_prefix(1);
        while (!input.empty() && static_cast<unsigned char>(input.back()) <= 0x20) input.remove_suffix(1);
    }
    // `input` may be re-pointed at `cleaned` or `repaired` below, so both strings must live until
    // the state machine is done.
    std::string cleaned;
    bool has_tab_or_newline = false;
    for (const char c : input) {
        if (c == '\t' || c == '\n' || c == '\r') {
            has_tab_or_newline = true;
            break;
        }
    }
    if (has_tab_or_newline) {
        cleaned.reserve(input.size());
        for (const char c : input) {
            if (c != '\t' && c != '\n' && c != '\r') cleaned.push_back(c);
        }
        input = cleaned;
    }
    // In UTF-8 the bytes of a multi-byte character are 0x80 or above, so the states can look for
    // ASCII delimiters byte by byte without decoding.
    std::string repaired;
    if (!detail::is_ascii(input) && !detail::is_valid_utf8(input)) {
        repaired = detail::repair_utf8(input);
        input = repaired;
    }

    State state = State::scheme_start;
    switch (state_override) {
    case StateOverride::none:
    case StateOverride::scheme_start:
        state = State::scheme_start;
        break;
    case StateOverride::authority:
        state = State::authority;
        break;
    case StateOverride::host:
    case StateOverride::hostname:
        state = State::host;
        break;
    case StateOverride::port:
        state = State::port;
        break;
    case StateOverride::path_start:
        state = State::path_start;
        break;
    case StateOverride::query:
        state = State::query;
        // The query state writes through the optional, so it must hold a string. One that is
        // already there is kept.
        if (!url.query_) url.query_.emplace();
        break;
    case StateOverride::fragment:
        state = State::fragment;
        if (!url.fragment_) url.fragment_.emplace();
        break;
    }

    // With an override this is the kind of the URL being edited; a whole parse replaces it once
    // the scheme is known. It has to change together with `url.scheme_`, because the states test
    // `kind` and not the text.
    SchemeKind kind = detail::scheme_kind(url.scheme_);
    std::string buffer;
    bool at_sign_seen = false;
    bool inside_brackets = false;
    bool password_token_seen = false;
    // Signed, because a step back from the first byte takes `p` to -1 until the loop increments
    // it.
    const auto n = static_cast<std::ptrdiff_t>(input.size());
    std::ptrdiff_t p = 0;

    // False on the last byte, so the states can look ahead without a length check of their own.
    auto next_is = [&](char expected) { return p + 1 < n && input[static_cast<std::size_t>(p + 1)] == expected; };
    auto rest = [&]() { return p < n ? input.substr(static_cast<std::size_t>(p)) : std::string_view{}; };
    // Drops the last segment with its slash: `/a/b` becomes `/a`, and `/a` becomes empty. A file
    // path that is just a drive letter is left alone, so `..` cannot climb above `/C:`.
    auto shorten_path = [&]() {
        if (kind == SchemeKind::file && path_has_single_segment(url) &&
            is_normalized_windows_drive_letter(first_path_segment(url))) {
            return;
        }
        const std::size_t last = url.path_.rfind('/');
        if (last != std::string::npos) url.path_.resize(last);
    };
    // The length of the run starting at `p` that holds none of `stops` (and no backslash when
    // the URL is special). States consume such runs in one step instead of byte by byte.
    auto run_length = [&](const StopTable& stops, bool special) {
        std::size_t i = static_cast<std::size_t>(p);
        while (i < input.size()) {
            const auto ch = static_cast<unsigned char>(input[i]);
            if (stops[ch] || (special && ch == '\\')) break;
            ++i;
        }
        return i - static_cast<std::size_t>(p);
    };
    // `base` must not be null. The callers, `relative` and `relative_slash`, are reached only
    // after `no_scheme` or `scheme` has checked it.
    auto copy_authority_from_base = [&]() {
        url.username_ = base->username_;
        url.password_ = base->password_;
        url.host_ = base->host_;
        url.port_ = base->port_;
    };

    // Each pass handles the byte at `p` and the increment at the bottom moves on, so `--p` in a
    // state replays the same byte in the next state. When the increment brings `p` to `n`, the
    // current state gets a pass with `eof`, in which it can flush its buffer.
    for (;;) {
        const int c = p < n ? static_cast<unsigned char>(input[static_cast<std::size_t>(p)]) : eof;
        // Computed before the switch, so a state that changes `kind` has to ask again, as `scheme`
        // and `relative` do.
        const bool special = detail::is_special(kind);
        switch (state) {
        case State::scheme_start:
            if (is_ascii_alpha(c)) {
                buffer.push_back(ascii_lower(c));
                state = State::scheme;
            } else if (!has_override) {
                state = State::no_scheme;
                --p;
            } else {
                return fail("invalid scheme");
            }
            break;

        case State::scheme:
            if (is_ascii_alpha(c) || is_ascii_digit(c) || c == '+' || c == '-' || c == '.') {
                buffer.push_back(ascii_lower(c));
            } else if (c == ':') {
                const SchemeKind new_kind = detail::scheme_kind(buffer);
                // The scheme takes effect only at the ':', so a setter's input must contain one. A
                // refused change returns success and leaves the URL untouched.
                if (has_override) {
                    // A setter may not move a URL between the special and the other schemes, nor
                    // make a URL with credentials, a port or an empty host a file URL (or back).
                    if (special != detail::is_special(new_kind)) return {};
                    if ((includes_credentials(url.username_, url.password_) || url.port_) &&
                        new_kind == SchemeKind::file) {
                        return {};
                    }
                    if (kind == SchemeKind::file && url.host_ && url.host_->empty()) return {};
                }
                url.scheme_ = buffer;
                kind = new_kind;
                if (has_override) {
                    // A port equal to the new scheme's default is dropped: an http URL with port
                    // 443 loses it on becoming https. Zero stands for a scheme without a default.
                    const std::uint16_t default_port = detail::default_port_of(kind);
                    if (default_port != 0 && url.port_ == default_port) url.port_.reset();
                    return {};
                }
                buffer.clear();
                if (kind == SchemeKind::file) {
                    state = State::file;
                } else if (detail::is_special(kind) && base != nullptr && base->scheme_ == url.scheme_) {
                    // The same special scheme as the base may still mean a relative reference:
                    // `http:page` against an http base keeps the base's host.
                    state = State::special_relative_or_authority;
                } else if (detail::is_special(kind)) {
                    state = State::special_authority_slashes;
                } else if (next_is('/')) {
                    state = State::path_or_authority;
                    ++p;
                } else {
                    url.opaque_path_.emplace();
                    state = State::opaque_path;
                }
            } else if (!has_override) {
                // Not a scheme after all: start over as a relative reference.
                buffer.clear();
                state = State::no_scheme;
                // The increment turns -1 into 0, so `docs/a` is read again from its first byte.
                p = -1;
            } else {
                return fail("invalid scheme");
            }
            break;

        case State::no_scheme:
            if (base == nullptr) return fail("relative URL without a base");
            // An opaque path has no segments to resolve against, so only a fragment can be put on
            // such a base. The '#' is consumed here, and the fragment state starts after it.
            if (base->opaque_path_ && c != '#') return fail("relative URL with a base that has an opaque path");
            if (base->opaque_path_) {
                url.scheme_ = base->scheme_;
                kind = detail::scheme_kind(url.scheme_);
                url.opaque_path_ = base->opaque_path_;
                url.query_ = base->query_;
                url.fragment_.emplace();
                state = State::fragment;
            } else if (base->scheme_ != "file") {
                state = State::relative;
                --p;
            } else {
                state = State::file;
                --p;
            }
            break;

        case State::special_relative_or_authority:
            if (c == '/' && next_is('/')) {
                state = State::special_authority_ignore_slashes;
                ++p;
            } else {
                state = State::relative;
                --p;
            }
            break;

        case State::path_or_authority:
            if (c == '/') {
                state = State::authority;
            } else {
                state = State::path;
                --p;
            }
            break;

        case State::relative:
            url.scheme_ = base->scheme_;
            kind = detail::scheme_kind(url.scheme_);
            if (c == '/' || (detail::is_special(kind) && c == '\\')) {
                state = State::relative_slash;
            } else {
                // With base path `/a/b`, the input `c` shortens the copy to `/a` and the path
                // state then adds `/c`. Empty input keeps the base's path and query, `?q` keeps
                // only the path, and the base's fragment is never taken over.
                copy_authority_from_base();
                url.path_ = base->path_;
                url.query_ = base->query_;
                if (c == '?') {
                    url.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment_.emplace();
                    state = State::fragment;
                } else if (c != eof) {
                    url.query_.reset();
                    shorten_path();
                    state = State::path;
                    --p;
                }
            }
            break;

        case State::relative_slash:
            if (special && (c == '/' || c == '\\')) {
                state = State::special_authority_ignore_slashes;
            } else if (c == '/') {
                state = State::authority;
            } else {
                // For `/x` the base's host is kept but its path is not copied, so the path state
                // starts from an empty path.
                copy_authority_from_base();
                state = State::path;
                --p;
            }
            break;

        case State::special_authority_slashes:
            state = State::special_authority_ignore_slashes;
            if (c == '/' && next_is('/')) {
                ++p;
            } else {
                --p;
            }
            break;

        case State::special_authority_ignore_slashes:
            if (c != '/' && c != '\\') {
                state = State::authority;
                --p;
            }
            break;

        case State::authority:
            if (c == '@') {
                // The '@' that closed the previous piece turned out to be part of the userinfo, so
                // it is put back in encoded form: `a@b@h` gives the username `a%40b` and the host
                // `h`. The insertion must come before `userinfo` takes its view of the buffer.
                if (at_sign_seen) buffer.insert(0, "%40");
                at_sign_seen = true;
                const std::string_view userinfo = buffer;
                // Only the first ':' separates name and password. For `u:p:q@h` the password text
                // is `p:q` before encoding, and once the split is made, later pieces go to the
                // password whole.
                if (password_token_seen) {
                    detail::percent_encode_append(url.password_, userinfo, EncodeSet::userinfo);
                } else if (const std::size_t colon = userinfo.find(':'); colon != std::string_view::npos) {
                    password_token_seen = true;
                    detail::percent_encode_append(url.username_, userinfo.substr(0, colon), EncodeSet::userinfo);
                    detail::percent_encode_append(url.password_, userinfo.substr(colon + 1), EncodeSet::userinfo);
                } else {
                    detail::percent_encode_append(url.username_, userinfo, EncodeSet::userinfo);
                }
                buffer.clear();
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
                if (at_sign_seen && buffer.empty()) return fail("credentials without a host");
                p -= static_cast<std::ptrdiff_t>(buffer.size()) + 1;
                buffer.clear();
                state = State::host;
            } else {
                const std::size_t length = std::max<std::size_t>(run_length(authority_stops, special), 1);
                buffer.append(input.substr(static_cast<std::size_t>(p), length));
                p += static_cast<std::ptrdiff_t>(length) - 1;
            }
            break;

        case State::host:
            // The host of a file URL follows the rules of `file_host`, where an empty host is
            // allowed and a drive letter given to a setter is parsed as a host.
            if (has_override && kind == SchemeKind::file) {
                --p;
                state = State::file_host;
            } else if (c == ':' && !inside_brackets) {
                if (buffer.empty()) return fail("missing host");
                if (state_override == StateOverride::hostname) return fail("a hostname cannot carry a port");
                auto host = detail::parse_host_nonempty(buffer, !special);
                if (!host) return std::unexpected(std::move(host.error()));
                url.host_ = std::move(*host);
                buffer.clear();
                state = State::port;
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\')) {
                --p;
                if (special && buffer.empty()) return fail("missing host");
                if (has_override && buffer.empty() &&
                    (includes_credentials(url.username_, url.password_) || url.port_)) {
                    return fail("cannot remove the host of a URL with credentials or a port");
                }
                auto host = parse_host(buffer, !special);
                if (!host) return std::unexpected(std::move(host.error()));
                url.host_ = std::move(*host);
                buffer.clear();
                state = State::path_start;
                if (has_override) return {};
            } else {
                // Colons between brackets belong to the address: in `[::1]:80` only the one after
                // ']' starts the port. Brackets and inner colons are also stops, so the run length
                // is 0 on them; without the minimum of 1 the cursor would stay on the same byte
                // forever.
                if (c == '[') inside_brackets = true;
                if (c == ']') inside_brackets = false;
                // Everything up to the next delimiter or bracket belongs to the host.
                const std::size_t length = std::max<std::size_t>(run_length(host_stops, special), 1);
                buffer.append(input.substr(static_cast<std::size_t>(p), length));
                p += static_cast<std::ptrdiff_t>(length) - 1;
            }
            break;

        case State::port:
            if (is_ascii_digit(c)) {
                buffer.push_back(static_cast<char>(c));
            } else if (c == eof || c == '/' || c == '?' || c == '#' || (special && c == '\\') || has_override) {
                if (!buffer.empty()) {
                    std::uint32_t value = 0;
                    for (const char digit : buffer) {
                        value = value * 10 + static_cast<std::uint32_t>(digit - '0');
                        // Checked after each digit, so `value` never exceeds 655359 and cannot
                        // overflow however long the input is. Leading zeros do no harm: `00080` is
                        // 80.
                        if (value > 65535) return fail("port out of range");
                    }
                    const std::uint16_t default_port = detail::default_port_of(kind);
                    if (default_port != 0 && value == default_port) {
                        url.port_.reset();
                    } else {
                        url.port_ = static_cast<std::uint16_t>(value);
                    }
                    buffer.clear();
                    if (has_override) return {};
                }
                if (has_override) return fail("invalid port");
                state = State::path_start;
                --p;
            } else {
                return fail("invalid port");
            }
            break;

        case State::file:
            if (kind != SchemeKind::file) {
                url.scheme_ = "file";
                kind = SchemeKind::file;
            }
            // The host is present but empty, which differs from no host at all; the scheme setter
            // tests for exactly this case.
            url.host_.emplace();
            if (c == '/' || c == '\\') {
                state = State::file_slash;
            } else if (base != nullptr && base->scheme_ == "file") {
                url.host_ = base->host_;
                url.path_ = base->path_;
                url.query_ = base->query_;
                if (c == '?') {
                    url.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment_.emplace();
                    state = State::fragment;
                } else if (c != eof) {
                    url.query_.reset();
                    // `C|/x` names its own drive, so nothing of the base path survives. Otherwise
                    // only the last segment is replaced.
                    if (!starts_with_windows_drive_letter(rest())) {
                        shorten_path();
                    } else {
                        url.path_.clear();
                    }
                    state = State::path;
                    --p;
                }
            } else {
                state = State::path;
                --p;
            }
            break;

        case State::file_slash:
            if (c == '/' || c == '\\') {
                state = State::file_host;
            } else {
                // The base's drive is kept unless the input names one: `/x` against a file base
                // with path `/C:/d` resolves to `/C:/x`.
                if (base != nullptr && base->scheme_ == "file") {
                    url.host_ = base->host_;
                    if (!starts_with_windows_drive_letter(rest())) {
                        const std::string_view first = first_path_segment(*base);
                        if (is_normalized_windows_drive_letter(first)) {
                            url.path_.push_back('/');
                            url.path_.append(first);
                        }
                    }
                }
                state = State::path;
                --p;
            }
            break;

        case State::file_host:
            if (c == eof || c == '/' || c == '\\' || c == '?' || c == '#') {
                --p;
                if (!has_override && is_windows_drive_letter(buffer)) {
                    // "file://C:/": the drive letter stays in the buffer and becomes the first
                    // path segment.
                    state = State::path;
                } else if (buffer.empty()) {
                    url.host_.emplace();
                    if (has_override) return {};
                    state = State::path_start;
                } else {
                    auto host = detail::parse_host_nonempty(buffer, false);
                    if (!host) return std::unexpected(std::move(host.error()));
                    if (*host == "localhost") host->clear();
                    url.host_ = std::move(*host);
                    if (has_override) return {};
                    buffer.clear();
                    state = State::path_start;
                }
            } else {
                buffer.push_back(static_cast<char>(c));
            }
            break;

        case State::path_start:
            if (special) {
                state = State::path;
                if (c != '/' && c != '\\') --p;
            } else if (!has_override && c == '?') {
                url.query_.emplace();
                state = State::query;
            } else if (!has_override && c == '#') {
                url.fragment_.emplace();
                state = State::fragment;
            } else if (c != eof) {
                state = State::path;
                if (c != '/') --p;
            } else if (has_override && !url.host_) {
                url.path_.push_back('/');
            }
            break;

        case State::path:
            if (c == eof || c == '/' || (special && c == '\\') || (!has_override && (c == '?' || c == '#'))) {
                const bool slash = c == '/' || (special && c == '\\');
                // A reference that ends in a dot segment keeps a trailing slash: `/a/b/..` gives
                // `/a/`, while `/a/b/../c` gives `/a/c`, the slash there coming with the next
                // segment.
                if (is_double_dot(buffer)) {
                    shorten_path();
                    if (!slash) url.path_.push_back('/');
                } else if (is_single_dot(buffer)) {
                    if (!slash) url.path_.push_back('/');
                } else {
                    if (kind == SchemeKind::file && url.path_.empty() && is_windows_drive_letter(buffer)) {
                        buffer[1] = ':';
                    }
                    url.path_.push_back('/');
                    url.path_.append(buffer);
                }
                buffer.clear();
                if (c == '?') {
                    url.query_.emplace();
                    state = State::query;
                } else if (c == '#') {
                    url.fragment_.emplace();
                    state = State::fragment;
                }
            } else {
                // The rest of the segment, encoded in one pass.
                const std::size_t length =
                    std::max<std::size_t>(run_length(has_override ? path_override_stops : path_stops, special), 1);
                // The encoded text collects in the buffer and not in `path_`, because the
                // dot-segment and drive-letter checks need the whole segment.
                detail::percent_encode_append(buffer, input.substr(static_cast<std::size_t>(p), length),
                                              EncodeSet::path);
                p += static_cast<std::ptrdiff_t>(length) - 1;
            }
            break;

        case State::opaque_path:
            if (c == '?') {
                url.query_.emplace();
                state = State::query;
            } else if (c == '#') {
                url.fragment_.emplace();
                state = State::fragment;
            } else if (c == ' ') {
                // A space right before the query or fragment is encoded so that removing them
                // later never leaves a trailing space that a new parse would strip.
                if (next_is('?') || next_is('#')) {
                    url.opaque_path_->append("%20");
                } else {
                    url.opaque_path_->push_back(' ');
                }
            } else if (c != eof) {
                if (detail::in_encode_set(static_cast<unsigned char>(c), EncodeSet::c0_control)) {
                    detail::append_percent_encoded_byte(*url.opaque_path_, static_cast<unsigned char>(c));
                } else {
                    url.opaque_path_->push_back(static_cast<char>(c));
                }
            }
            break;

        case State::query: {
            // The whole query (up to a fragment) is encoded in one pass.
            const std::string_view remaining = rest();
            // A query setter treats '#' as query text. In a whole parse the cursor stops on the
            // '#', and the increment steps over it into the fragment.
            const std::size_t end = has_override ? std::string_view::npos : remaining.find('#');
            const std::string_view text = remaining.substr(0, end);
            detail::percent_encode_append(*url.query_, text, special ? EncodeSet::special_query : EncodeSet::query);
            p += static_cast<std::ptrdiff_t>(text.size());
            if (p < n) {
                url.fragment_.emplace();
                state = State::fragment;
            }
            break;
        }

        case State::fragment:
            detail::percent_encode_append(*url.fragment_, rest(), EncodeSet::fragment);
            p = n;
            break;
        }
        if (p >= n) break;
        ++p;
    }
    return {};
}

// A partly filled `url` is dropped on failure, so the caller gets a finished URL or an error.
std::expected<Url, UrlError> parse(std::string_view input, const Url* base) {
    Url url;
    auto result = Parser::run(input, base, url, StateOverride::none);
    if (!result) return std::unexpected(std::move(result.error()));
    return url;
}

// The base is parsed without a base of its own, so a relative one fails here even when `input` is
// absolute and would not need it.
std::expected<Url, UrlError> parse(std::string_view input, std::string_view base) {
    auto parsed_base = parse(base, static_cast<const Url*>(nullptr));
    if (!parsed_base) return std::unexpected(UrlError{"invalid base URL: " + parsed_base.error().message});
    return parse(input, &*parsed_base);
}

// The null base is fine because an override never enters the states that read it. A failure does
// not roll `url` back: host input `h:99999` stores `h` before the port is rejected.
std::expected<void, UrlError> parse_into(Url& url, std::string_view input, StateOverride state) {
    return Parser::run(input, nullptr, url, state);
}

}  // namespace kestrona::url
