// The step that turns a piece of literal pattern text into the form the matched component has
// (for example percent-encoding a path, or lower-casing a scheme). Each component has its own.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/urlpattern/pattern_error.h"

namespace kestrona::urlpattern {

using EncodingCallback = std::expected<std::string, PatternError> (*)(std::string_view value);

}  // namespace kestrona::urlpattern
