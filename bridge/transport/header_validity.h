// What HTTP accepts as a header name or value, and what the bridge accepts as header text.
#pragma once

#include <string_view>

namespace kestrona::transport {

// A token: one or more of the visible ASCII characters that are not separators.
[[nodiscard]] bool is_valid_header_name(std::string_view name);

// Any run of tab, space, visible ASCII and bytes 0x80 to 0xFF: no control character but tab.
[[nodiscard]] bool is_valid_header_value(std::string_view value);

// A header value that reads as plain text: tab, space and visible ASCII only. Values with bytes
// above 0x7F are valid header values but not text the bridge interprets.
[[nodiscard]] bool is_header_text(std::string_view value);

}  // namespace kestrona::transport
