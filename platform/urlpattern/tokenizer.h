// Splits a pattern text into tokens. The strict policy refuses malformed input; the lenient one
// (used when a whole address pattern is first cut into components) keeps going with
// invalid-char tokens so that the component texts can still be found.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/urlpattern/pattern_error.h"

namespace kestrona::urlpattern {

enum class TokenType {
    open,             // "{"
    close,            // "}"
    regexp,           // "(...)"; the value is the text between the parentheses
    name,             // ":name"; the value is the name
    character,        // any other single character
    escaped_char,     // "\x"; the value is x
    other_modifier,   // "?" or "+"
    asterisk,         // "*"
    end,              // end of input
    invalid_char,     // lenient policy only: something that did not tokenize
};

enum class TokenizePolicy { strict, lenient };

struct Token {
    TokenType type = TokenType::invalid_char;
    std::size_t index = 0;  // code point position of the token's first character
    std::string value;      // UTF-8
};

[[nodiscard]] std::expected<std::vector<Token>, PatternError> tokenize(std::u32string_view input,
                                                                       TokenizePolicy policy);

}  // namespace kestrona::urlpattern
