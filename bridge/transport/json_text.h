// Writing JSON values as text for pages and answers.
#pragma once

#include <expected>
#include <string>

#include <nlohmann/json.hpp>

namespace kestrona::transport {

// The compact JSON text of `value`. Text that is not valid UTF-8 is written with U+FFFD in its
// place, so this never fails; it is meant for values the shell composed itself.
[[nodiscard]] std::string json_text(const nlohmann::json& value);

// The compact JSON text of `value`, or the reason it cannot be written (text that is not valid
// UTF-8). For values that came from outside the shell and must not be altered silently.
[[nodiscard]] std::expected<std::string, std::string> strict_json_text(const nlohmann::json& value);

}  // namespace kestrona::transport
