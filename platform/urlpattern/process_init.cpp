/*
 * Builds a complete component dictionary from a given one and its optional base address. Values
 * inherited from the base are filled in first, then each given component overwrites its slot,
 * either as unchanged pattern text or in canonical form, depending on the type. The protocol has
 * to be settled before the port and the path, since canonicalising those depends on it. The first
 * component that fails to canonicalise ends the work with its error.
 */
#include "platform/urlpattern/process_init.h"

#include "platform/url/url.h"
#include "platform/urlpattern/canonicalize.h"
#include "platform/urlpattern/regexp_generation.h"

namespace kestrona::urlpattern {

namespace {

// A base address is literal text, so in a pattern its special characters need escaping: "/a+b"
// becomes "/a\+b" and still matches only a plus sign.
std::string from_base(std::string_view value, InitType type) {
    return type == InitType::pattern ? escape_pattern_string(value) : std::string(value);
}

// A path that does not start at the root is resolved against the base address's directory.
bool is_absolute_pathname(std::string_view input, InitType type) {
    if (input.empty()) return false;
    if (input.front() == '/') return true;
    // In pattern text the leading slash may also be escaped ("\/") or open a group ("{/"), and
    // both still mean a path from the root.
    if (type == InitType::url || input.size() < 2) return false;
    return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

std::string strip_prefix(std::string_view value, char prefix) {
    if (!value.empty() && value.front() == prefix) value.remove_prefix(1);
    return std::string(value);
}

}  // namespace

std::expected<UrlPatternInit, PatternError> process_init(const UrlPatternInit& init, InitType type) {
    UrlPatternInit result;
    // An input to match has empty strings for unset components. For a pattern they stay without a
    // value, which keeps "not given" distinct from "given as empty".
    if (type == InitType::url) {
        result.protocol = result.username = result.password = result.hostname = result.port =
            result.pathname = result.search = result.hash = "";
    }
    std::optional<url::Url> base;
    if (init.base_url) {
        auto parsed = url::parse(*init.base_url);
        if (!parsed) return std::unexpected(PatternError{"invalid base URL \"" + *init.base_url + "\""});
        base = std::move(*parsed);
        // Each component is inherited only while the dictionary names no component before it.
        const bool has_protocol = init.protocol.has_value();
        // The flags cascade from left to right. With only a pathname given, has_path and
        // has_search are true and the other three false, so protocol, host name and port come from
        // the base while search and hash do not.
        const bool has_host = has_protocol || init.hostname.has_value();
        const bool has_port = has_host || init.port.has_value();
        const bool has_path = has_port || init.pathname.has_value();
        const bool has_search = has_path || init.search.has_value();
        if (!has_protocol) result.protocol = from_base(base->scheme(), type);
        // Credentials are never inherited by a pattern: they would pin every match to them.
        if (type != InitType::pattern && !has_port && !init.username) {
            result.username = from_base(base->username(), type);
        }
        if (type != InitType::pattern && !has_port && !init.username && !init.password) {
            result.password = from_base(base->password(), type);
        }
        if (!has_host) result.hostname = from_base(base->host().value_or(""), type);
        if (!has_port) {
            result.port = base->port() ? std::to_string(*base->port()) : std::string();
        }
        if (!has_path) result.pathname = from_base(base->pathname(), type);
        if (!has_search) result.search = from_base(base->query().value_or(""), type);
        if (!has_search && !init.hash) result.hash = from_base(base->fragment().value_or(""), type);
    }

    const bool as_pattern = type == InitType::pattern;
    if (init.protocol) {
        std::string stripped = *init.protocol;
        if (!stripped.empty() && stripped.back() == ':') stripped.pop_back();
        if (as_pattern) {
            result.protocol = std::move(stripped);
        } else {
            auto canonical = canonicalize_protocol(stripped);
            if (!canonical) return std::unexpected(canonical.error());
            result.protocol = std::move(*canonical);
        }
    }
    // Shared step for the components that need no special treatment. An absent value leaves the
    // target as it is, inherited or default, and an empty result means success.
    const auto process = [&](const std::optional<std::string>& value, auto canonicalize,
                             std::optional<std::string>& target) -> std::optional<PatternError> {
        if (!value) return std::nullopt;
        if (as_pattern) {
            target = *value;
            return std::nullopt;
        }
        auto canonical = canonicalize(*value);
        if (!canonical) return canonical.error();
        target = std::move(*canonical);
        return std::nullopt;
    };
    if (auto error = process(init.username, canonicalize_username, result.username)) {
        return std::unexpected(*error);
    }
    if (auto error = process(init.password, canonicalize_password, result.password)) {
        return std::unexpected(*error);
    }
    if (auto error = process(init.hostname, canonicalize_hostname, result.hostname)) {
        return std::unexpected(*error);
    }
    // Taken only now, so that it holds the given protocol if there is one and otherwise the
    // inherited one.
    const std::string protocol = result.protocol.value_or("");
    if (init.port) {
        const auto canonicalize = [&](std::string_view value) {
            return canonicalize_port(value, protocol);
        };
        if (auto error = process(init.port, canonicalize, result.port)) return std::unexpected(*error);
    }
    if (init.pathname) {
        std::string pathname = *init.pathname;
        if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, type)) {
            // Keeps the base path up to and including its last slash: with base path "/a/b.html"
            // and pathname "c" the result is "/a/c". An empty pathname resolves to the directory
            // "/a/". The base is escaped before joining so that the given part alone acts as
            // pattern syntax; slashes are not escaped, so the search still finds them.
            const std::string base_path = from_base(base->pathname(), type);
            const auto slash = base_path.rfind('/');
            if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
        }
        if (as_pattern) {
            result.pathname = std::move(pathname);
        } else {
            // An unknown protocol is treated like a special scheme such as https. Other schemes
            // get the opaque path form.
            auto canonical = protocol.empty() || url::is_special_scheme(protocol)
                                 ? canonicalize_pathname(pathname)
                                 : canonicalize_opaque_pathname(pathname);
            if (!canonical) return std::unexpected(canonical.error());
            result.pathname = std::move(*canonical);
        }
    }
    // The separator is not part of the component, so "?q=1" and "q=1" mean the same.
    const std::optional<std::string> search =
        init.search ? std::optional(strip_prefix(*init.search, '?')) : std::nullopt;
    if (auto error = process(search, canonicalize_search, result.search)) return std::unexpected(*error);
    const std::optional<std::string> hash =
        init.hash ? std::optional(strip_prefix(*init.hash, '#')) : std::nullopt;
    if (auto error = process(hash, canonicalize_hash, result.hash)) return std::unexpected(*error);
    return result;
}

}  // namespace kestrona::urlpattern
