/*
 * Percent-decodes first and repairs the UTF-8 after, since escapes can decode to invalid bytes.
 */
#include "bridge/transport/text_decoding.h"

#include "platform/url/url.h"
#include "platform/url/utf8.h"

namespace kestrona::transport {

std::string percent_decode_text(std::string_view text) { return url::detail::repair_utf8(url::percent_decode(text)); }

}  // namespace kestrona::transport
