// Turning percent-encoded URL text into the UTF-8 text the bridge works with.
#pragma once

#include <string>
#include <string_view>

namespace kestrona::transport {

// Percent-decodes `text`; byte sequences that are not UTF-8 become U+FFFD.
[[nodiscard]] std::string percent_decode_text(std::string_view text);

}  // namespace kestrona::transport
