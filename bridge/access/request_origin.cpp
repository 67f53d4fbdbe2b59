#include "bridge/access/request_origin.h"

#include <optional>
#include <string_view>

namespace kestrona::access {
namespace {

// The scheme on which the shell serves its own pages, and their host.
constexpr std::string_view kAssetScheme = "bridge";
constexpr std::string_view kAssetHost = "localhost";

// The front-end base address. This shell's front end is a directory of stored assets, not a
// served address, so the base is the asset scheme's own root.
constexpr std::string_view kFrontendBase = "bridge://localhost";

bool on_asset_host(const url::Url& url) {
    // A URL without a host has no domain name and cannot match.
    return url.scheme() == kAssetScheme && url.host() && *url.host() == kAssetHost;
}

// A URL can be written relative to a base only when neither has an opaque path and both share
// scheme, host and port.
bool relative_to(const url::Url& url, const url::Url& base) {
    return !url.has_opaque_path() && !base.has_opaque_path() && url.scheme() == base.scheme() &&
           url.host() == base.host() && url.port() == base.port();
}

const std::optional<url::Url>& frontend_base() {
    static const std::optional<url::Url> base = []() -> std::optional<url::Url> {
        auto parsed = url::parse(kFrontendBase);
        if (!parsed) {
            return std::nullopt;
        }
        return std::move(*parsed);
    }();
    return base;
}

}  // namespace

RequestOrigin classify_origin(const url::Url& request_url) {
    if (on_asset_host(request_url)) {
        return LocalOrigin{};
    }
    if (const auto& base = frontend_base(); base && relative_to(request_url, *base)) {
        return LocalOrigin{};
    }
    return RemoteOrigin{request_url};
}

}  // namespace kestrona::access
