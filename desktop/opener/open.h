// The open operation: hands an address or a path to a program outside the shell.
#pragma once

#include <expected>
#include <optional>
#include <string>

namespace kestrona::opener {

// Opens the target with the named program, or with the desktop's default handler when none is
// named. Never waits for the program; the error carries the operating system's text for the last
// attempt.
[[nodiscard]] std::expected<void, std::string> open(const std::string& target,
                                                    const std::optional<std::string>& program = std::nullopt);

// The schemes the shell itself ever hands to the desktop: web and mail addresses and phone
// numbers. A page must not be able to start any other URI handler on the user's desktop.
[[nodiscard]] bool is_openable_scheme(std::string_view scheme);

}  // namespace kestrona::opener
