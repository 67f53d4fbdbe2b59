// Media types as a Content-Type header writes them: type "/" subtype, then parameters.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrona::transport {

struct MediaType {
    std::string type;     // lower case
    std::string subtype;  // lower case
    // Names in lower case; values unquoted, as written otherwise.
    std::vector<std::pair<std::string, std::string>> parameters;

    // "type/subtype", the part that names the kind of content.
    [[nodiscard]] std::string essence() const { return type + "/" + subtype; }
};

// Parses `text` (surrounding spaces and tabs allowed): type and subtype are tokens, each
// parameter is a token name "=" a token or a quoted string, parameters are separated by ";"
// with optional white space, and a trailing ";" is tolerated. The error says what is wrong.
[[nodiscard]] std::expected<MediaType, std::string> parse_media_type(std::string_view text);

}  // namespace kestrona::transport
