// Serialising an emission's payload: once per emission, shared by every delivery.
#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace kestrona::events {

// The payload's JSON text. A text anywhere in the value (member names included) that is not
// valid UTF-8 cannot be written as JSON and fails the emission before any delivery.
std::expected<std::string, std::string> serialise_payload(const nlohmann::json& payload);

}  // namespace kestrona::events
