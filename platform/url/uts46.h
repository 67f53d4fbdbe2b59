// UTS #46 processing of domain names through ICU, with the options URLs use: non-transitional
// mapping, the Bidi and joiner rules on; no hyphen, STD3 or DNS length rules.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace kestrona::url::detail {

struct Uts46Ascii {
    std::string text;
    // Some label has hyphens in its third and fourth place. ICU reports the error that the
    // missing hyphen rule would raise, and a decoded "xn--" label can only begin with "xn--"
    // again when it is raised, so the caller looks at those labels only then.
    bool hyphens_in_third_and_fourth_place = false;
};

// ToASCII of a whole domain (UTF-8). Fails with a message naming the first rule broken.
[[nodiscard]] std::expected<Uts46Ascii, UrlError> uts46_to_ascii(std::string_view domain);

// The Unicode form of one ASCII label; nothing when the label is not valid.
[[nodiscard]] std::optional<std::string> uts46_label_to_unicode(std::string_view label);

}  // namespace kestrona::url::detail
