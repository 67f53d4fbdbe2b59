// An answer to a custom-scheme request, ready for the web-view layer to hand to the engine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/transport/request_body.h"

namespace kestrona::transport {

// The bytes of an answer, kept in the form they were made in: raw bytes, or text (JSON, a
// message). A channel value can be many megabytes, and neither form is copied into the other.
using ResponseBody = std::variant<Bytes, std::string>;

[[nodiscard]] inline std::span<const std::uint8_t> body_bytes(const ResponseBody& body) {
    if (const auto* text = std::get_if<std::string>(&body)) {
        return {reinterpret_cast<const std::uint8_t*>(text->data()), text->size()};
    }
    return std::get<Bytes>(body);
}

struct HttpResponse {
    int status = 200;
    // The answer's Content-Type; absent when the answer names none.
    std::optional<std::string> content_type;
    // Every other header, in the order it is to be sent.
    std::vector<std::pair<std::string, std::string>> headers;
    ResponseBody body;
};

}  // namespace kestrona::transport
