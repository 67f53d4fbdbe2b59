#include "bridge/transport/json_text.h"

namespace kestrona::transport {

std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::expected<std::string, std::string> strict_json_text(const nlohmann::json& value) {
    // The library reports text that is not UTF-8 only by throwing; the exception is turned into
    // a value right here so that it never reaches a caller.
    try {
        return value.dump();
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

}  // namespace kestrona::transport
