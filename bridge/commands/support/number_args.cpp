#include "bridge/commands/support/number_args.h"

#include <utility>

#include "bridge/transport/request_body_args.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;
using Failure = std::unexpected<std::string>;

using transport::decoded_arg;
using transport::invalid_type_message;

}  // namespace

// Integers are accepted too; beyond 2^53 they may be rounded to the nearest double.
std::expected<double, std::string> decode_f64(const json& value) {
    if (!value.is_number()) return Failure(invalid_type_message(value, "f64"));
    return value.get<double>();
}

std::expected<std::int64_t, std::string> decode_i64(const json& value) {
    if (value.is_number_integer()) {
        // Non-negative integers parsed from JSON are stored unsigned, so 9223372036854775808 would
        // turn negative in the conversion below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return Failure("invalid value: integer `" + value.dump() + "`, expected i64");
        }
        return value.get<std::int64_t>();
    }
    // The stored type decides, not the value: 3.0 is refused although it is whole.
    if (value.is_number_float()) return Failure("invalid type: floating point `" + value.dump() + "`, expected i64");
    return Failure(invalid_type_message(value, "i64"));
}

std::expected<double, std::string> f64_arg(const transport::RequestBody& body, std::string_view command,
                                           std::string_view key) {
    return decoded_arg(body, command, key, decode_f64);
}

std::expected<std::int64_t, std::string> i64_arg(const transport::RequestBody& body, std::string_view command,
                                                 std::string_view key) {
    return decoded_arg(body, command, key, decode_i64);
}

}  // namespace kestrona::commands
