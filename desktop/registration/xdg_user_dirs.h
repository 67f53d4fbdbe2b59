// The user's data and configuration directories by the XDG Base Directory rules, read from the
// environment at every call (the shell never caches them).
#pragma once

#include "desktop/registration/registration_error.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kestrona::deep_link {

// The XDG variable's value when it is an absolute path, otherwise `home_relative` under the home
// directory; "unknown path" when neither gives a directory.
[[nodiscard]] std::expected<std::string, RegistrationError> resolve_base_directory(
    std::optional<std::string_view> xdg_value, std::optional<std::string_view> home, std::string_view home_relative);

// XDG_DATA_HOME, or ".local/share" under the home directory.
[[nodiscard]] std::expected<std::string, RegistrationError> user_data_dir();
// XDG_CONFIG_HOME, or ".config" under the home directory.
[[nodiscard]] std::expected<std::string, RegistrationError> user_config_dir();

}  // namespace kestrona::deep_link
