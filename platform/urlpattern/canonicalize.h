// Canonicalisation of literal pattern text and of matched input, one function per component.
// Each puts a value into the form the URL parser gives that component, so that a pattern's fixed
// text compares with what the parser produces (an upper-case scheme, an unencoded path, ...).
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/urlpattern/pattern_error.h"

namespace kestrona::urlpattern {

using Canonical = std::expected<std::string, PatternError>;

[[nodiscard]] Canonical canonicalize_protocol(std::string_view value);
[[nodiscard]] Canonical canonicalize_username(std::string_view value);
[[nodiscard]] Canonical canonicalize_password(std::string_view value);
[[nodiscard]] Canonical canonicalize_hostname(std::string_view value);
[[nodiscard]] Canonical canonicalize_ipv6_hostname(std::string_view value);
// Without a scheme no default port is dropped.
[[nodiscard]] Canonical canonicalize_port(std::string_view value,
                                          std::optional<std::string_view> protocol);
[[nodiscard]] Canonical canonicalize_port_without_protocol(std::string_view value);
[[nodiscard]] Canonical canonicalize_pathname(std::string_view value);
[[nodiscard]] Canonical canonicalize_opaque_pathname(std::string_view value);
[[nodiscard]] Canonical canonicalize_search(std::string_view value);
[[nodiscard]] Canonical canonicalize_hash(std::string_view value);

}  // namespace kestrona::urlpattern
