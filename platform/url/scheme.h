// The special schemes and their default ports.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrona::url::detail {

enum class SchemeKind : std::uint8_t { not_special, http, https, ws, wss, ftp, file };

[[nodiscard]] SchemeKind scheme_kind(std::string_view scheme);

[[nodiscard]] inline bool is_special(SchemeKind kind) { return kind != SchemeKind::not_special; }

// Zero stands for "no default port" (file and non-special schemes).
[[nodiscard]] std::uint16_t default_port_of(SchemeKind kind);

}  // namespace kestrona::url::detail
