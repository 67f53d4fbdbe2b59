// An HTTP request as the web engine hands it to the "ipc" scheme, in the engine's own terms
// taken apart: the web-view layer fills this in and the transport never sees an engine type.
#pragma once

#include <optional>
#include <string>

#include "bridge/transport/header_map.h"
#include "bridge/transport/request_body.h"

namespace kestrona::transport {

struct HttpRequest {
    // Absent when the engine gave none.
    std::optional<std::string> uri;
    // "GET" when the engine names no method.
    std::string method = "GET";
    // Every header whose name and value are valid HTTP; of repeated names the last wins.
    HeaderMap headers;
    // The whole body.
    Bytes body;
};

}  // namespace kestrona::transport
