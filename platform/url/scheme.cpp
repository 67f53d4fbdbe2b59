/*
 * Classifies a scheme by exact match against the six special names and derives its special status
 * and default port from that class, so the public functions at the end hold no names of their own.
 */
#include "platform/url/scheme.h"

#include "platform/url/url.h"

namespace kestrona::url {
namespace detail {

// The length picks the candidates, leaving at most two comparisons. Matching is case-sensitive:
// "HTTP" counts as not_special, so callers pass lower case.
SchemeKind scheme_kind(std::string_view scheme) {
    switch (scheme.size()) {
    case 2:
        if (scheme == "ws") return SchemeKind::ws;
        break;
    case 3:
        if (scheme == "wss") return SchemeKind::wss;
        if (scheme == "ftp") return SchemeKind::ftp;
        break;
    case 4:
        if (scheme == "http") return SchemeKind::http;
        if (scheme == "file") return SchemeKind::file;
        break;
    case 5:
        if (scheme == "https") return SchemeKind::https;
        break;
    default:
        break;
    }
    return SchemeKind::not_special;
}

std::uint16_t default_port_of(SchemeKind kind) {
    switch (kind) {
    case SchemeKind::http:
    case SchemeKind::ws:
        return 80;
    case SchemeKind::https:
    case SchemeKind::wss:
        return 443;
    case SchemeKind::ftp:
        return 21;
    case SchemeKind::file:
    case SchemeKind::not_special:
        return 0;
    }
    return 0;
}

}  // namespace detail

bool is_special_scheme(std::string_view scheme) { return detail::is_special(detail::scheme_kind(scheme)); }

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    const std::uint16_t port = detail::default_port_of(detail::scheme_kind(scheme));
    // Turns the internal zero into an empty optional: "wss" gives 443, "file" gives nothing.
    if (port == 0) return std::nullopt;
    return port;
}

}  // namespace kestrona::url
