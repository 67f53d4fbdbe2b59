// The serialisation of a URL and its component accessors.
#include <string>

#include "platform/url/parser.h"
#include "platform/url/scheme.h"
#include "platform/url/url.h"

namespace kestrona::url {

// Joins the stored components as they are, without encoding again, so they must already be in
// serialised form. Equality of two URLs compares this string.
std::string Url::href() const {
    std::string out;
    const std::string_view path = opaque_path_ ? std::string_view{*opaque_path_} : std::string_view{path_};
    // An upper bound, so the appends need no reallocation: 3 for "://", 2 for the credentials' ":"
    // and "@", 6 for ":" and a five-digit port, 2 for "/.".
    out.reserve(scheme_.size() + 3 + username_.size() + password_.size() + 2 + (host_ ? host_->size() : 0) + 6 +
                path.size() + 2 + (query_ ? query_->size() + 1 : 0) + (fragment_ ? fragment_->size() + 1 : 0));
    out.append(scheme_);
    out.push_back(':');
    if (host_) {
        out.append("//");
        // A password without a username still needs its colon, giving ":pw@"; a username alone
        // gives "user@".
        if (!username_.empty() || !password_.empty()) {
            out.append(username_);
            if (!password_.empty()) {
                out.push_back(':');
                out.append(password_);
            }
            out.push_back('@');
        }
        out.append(*host_);
        if (port_) {
            out.push_back(':');
            out.append(std::to_string(*port_));
        }
    } else if (!opaque_path_ && path_.starts_with("//")) {
        // Without a host, a path starting with an empty segment would read back as a host.
        out.append("/.");
    }
    out.append(path);
    // Tests presence, not content: an empty query still writes "?", whereas search() returns ""
    // for it. The fragment and hash() differ in the same way.
    if (query_) {
        out.push_back('?');
        out.append(*query_);
    }
    if (fragment_) {
        out.push_back('#');
        out.append(*fragment_);
    }
    return out;
}

std::string Url::host_with_port() const {
    if (!host_) return {};
    if (!port_) return *host_;
    return *host_ + ":" + std::to_string(*port_);
}

// An explicit port wins; otherwise the scheme decides, and the result is empty for file and
// non-special schemes.
std::optional<std::uint16_t> Url::port_or_default() const {
    if (port_) return port_;
    return default_port(scheme_);
}

std::string Url::pathname() const { return opaque_path_ ? *opaque_path_ : path_; }

std::string Url::search() const {
    if (!query_ || query_->empty()) return {};
    return "?" + *query_;
}

std::string Url::hash() const {
    if (!fragment_ || fragment_->empty()) return {};
    return "#" + *fragment_;
}

bool Url::is_special() const { return detail::is_special(detail::scheme_kind(scheme_)); }

// Leaves out credentials, path, query and fragment. The port appears only when one is stored; the
// scheme's default is not filled in.
std::string Url::origin() const {
    switch (detail::scheme_kind(scheme_)) {
    case detail::SchemeKind::http:
    case detail::SchemeKind::https:
    case detail::SchemeKind::ws:
    case detail::SchemeKind::wss:
    case detail::SchemeKind::ftp: {
        std::string out = scheme_ + "://" + host_.value_or("");
        if (port_) {
            out.push_back(':');
            out.append(std::to_string(*port_));
        }
        return out;
    }
    case detail::SchemeKind::file:
        return "null";
    case detail::SchemeKind::not_special:
        break;
    }
    if (scheme_ == "blob") {
        // A blob URL has the origin of the web URL it wraps; anything else is opaque.
        const auto inner = parse(pathname(), static_cast<const Url*>(nullptr));
        if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) return inner->origin();
    }
    return "null";
}

}  // namespace kestrona::url
