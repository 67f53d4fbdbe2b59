// Who the handler desktop entry points at: the running executable (or the AppImage that mounted
// it) and the entry's file name, which is derived from the executable's file name.
#pragma once

#include "desktop/registration/registration_error.h"

#include <expected>
#include <string>
#include <string_view>

namespace kestrona::deep_link {

// The path of the running executable as the kernel reports it, as raw bytes.
[[nodiscard]] std::expected<std::string, RegistrationError> current_executable_path();

// The executable's file name, made valid UTF-8, followed by "-handler.desktop". Every scheme
// the executable handles shares this one entry.
[[nodiscard]] std::string handler_file_name(std::string_view executable_path);

// The program the desktop should start: the AppImage named by the environment variable
// "APPIMAGE" when it is set (the mounted executable disappears with the mount), otherwise the
// executable itself; made valid UTF-8 because desktop entries are UTF-8 text.
[[nodiscard]] std::string entry_executable_path(std::string_view executable_path);

}  // namespace kestrona::deep_link
