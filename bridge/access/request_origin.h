// Whether a bridge request comes from one of the shell's own pages (local) or from anywhere else
// (remote, carrying the address it came from).
#pragma once

#include <variant>

#include "platform/url/url.h"

namespace kestrona::access {

struct LocalOrigin {};

struct RemoteOrigin {
    url::Url url;
};

using RequestOrigin = std::variant<LocalOrigin, RemoteOrigin>;

// Local when the address is on the bridge's own asset scheme at host "localhost", or has the
// same scheme, host and port as the front-end base address bridge://localhost. (Schemes the
// application registers itself would count as local too; it registers none.)
[[nodiscard]] RequestOrigin classify_origin(const url::Url& request_url);

[[nodiscard]] inline bool is_remote(const RequestOrigin& origin) {
    return std::holds_alternative<RemoteOrigin>(origin);
}

}  // namespace kestrona::access
