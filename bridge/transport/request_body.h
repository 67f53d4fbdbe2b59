// The arguments a page sends with a command: a JSON value, or raw bytes when the page passed
// binary data on the scheme route.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace kestrona::transport {

using Bytes = std::vector<std::uint8_t>;

using RequestBody = std::variant<nlohmann::json, Bytes>;

}  // namespace kestrona::transport
