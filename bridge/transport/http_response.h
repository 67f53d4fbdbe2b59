// An answer to a custom-scheme request, ready for the web-view layer to hand to the engine.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/transport/request_body.h"

namespace kestrona::transport {

struct HttpResponse {
    int status = 200;
    // The answer's Content-Type; absent when the answer names none.
    std::optional<std::string> content_type;
    // Every other header, in the order it is to be sent.
    std::vector<std::pair<std::string, std::string>> headers;
    Bytes body;
};

}  // namespace kestrona::transport
