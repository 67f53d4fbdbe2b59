// Page callback ids and the decimal numbers the bridge reads from headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrona::transport {

// The id of one page callback function, drawn at random by the page.
using CallbackId = std::uint32_t;

// A decimal unsigned 32-bit number: an optional leading "+" and at least one ASCII digit,
// nothing else (no sign "-", no fraction, no white space), and at most 4294967295.
[[nodiscard]] std::optional<std::uint32_t> parse_decimal_u32(std::string_view text);

}  // namespace kestrona::transport
