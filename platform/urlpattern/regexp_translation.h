// Component expressions are written in the regular-expression dialect of page scripts (with its
// Unicode "set notation" mode). Our engine is PCRE2 through GRegex, so each expression is checked
// against the page dialect's grammar and rewritten into an equivalent PCRE2 expression:
// - "." matches any character but the four line terminators, "\d", "\w", "\s" and "\b" keep their
//   ASCII (respectively page-script) meaning although GRegex compiles with Unicode properties;
// - escapes PCRE2 lacks ("\u{...}", "\uXXXX", "\cX", "\0", "\v") become "\x{...}";
// - "[^]" and "[]" (any character, no character) get PCRE2 spellings;
// - set notation inside classes (nested classes, "--" difference, "&&" intersection, "\q{...}"
//   strings) becomes alternatives and look-aheads;
// - escapes, groups and quantifier forms that the page dialect refuses are refused here too, so a
//   pattern does not depend on PCRE2-only syntax (possessive quantifiers, atomic groups,
//   recursion, inline options, "\A", "\z", "\Q...\E" and the like).
// Page scripts also refuse an empty pass through a group under "?" or "*", where PCRE2 accepts
// one. That changes only a capture (unset rather than ""), never whether a text matches; the
// optional full wildcard "(.*)?" that patterns generate is rewritten to the page behaviour, a
// hand-written expression such as "(a*)?" keeps PCRE2's.
// What PCRE2 cannot express is refused with an error: lone surrogates, properties of strings
// ("\p{RGI_Emoji}"), and property names PCRE2 does not know.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "platform/urlpattern/pattern_error.h"

namespace kestrona::urlpattern {

[[nodiscard]] std::expected<std::string, PatternError> translate_regexp(std::string_view source);

}  // namespace kestrona::urlpattern
