// What the opener's page commands decide before anything is started: whether the opener's
// scope lets a page open an address or a file, with which program.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/access/opener_scope.h"

namespace kestrona::commands {

// The address a page asked to open, as it will be handed to the desktop (its serialisation),
// when the scope accepts it with `program`. Refused: an address that does not parse, or one
// that no allow entry accepts (or a deny entry does) with that program.
[[nodiscard]] std::expected<std::string, std::string> admitted_url(
    const access::CommandScopes<access::OpenerScopeEntry>& scopes, std::string_view url_text,
    const std::optional<std::string>& program);

// The path a page asked to open, when the scope accepts its file address with `program`. Only
// absolute paths are taken: a relative one would depend on the shell's working directory.
[[nodiscard]] std::expected<std::string, std::string> admitted_path(
    const access::CommandScopes<access::OpenerScopeEntry>& scopes, std::string_view path,
    const std::optional<std::string>& program);

}  // namespace kestrona::commands
