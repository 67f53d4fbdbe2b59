// Parses one component's pattern text ("/books/:id(\\d+)?") into its part list.
#pragma once

#include <expected>
#include <string_view>

#include "platform/urlpattern/encoding_callback.h"
#include "platform/urlpattern/part.h"
#include "platform/urlpattern/pattern_error.h"

namespace kestrona::urlpattern {

[[nodiscard]] std::expected<PartList, PatternError> parse_pattern_string(
    std::string_view input, const ComponentOptions& options, EncodingCallback encode);

}  // namespace kestrona::urlpattern
