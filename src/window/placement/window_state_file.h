// Where the window state is kept and how it is read and written: "window-state.ini" in the
// shell's folder under the user's state folder (XDG_STATE_HOME, else ~/.local/state), beside
// nothing that matters if it is lost. Read once at start; written whole and atomically, so a
// crash mid-write leaves the old file or the new one, never half of one.
#pragma once

#include <glib.h>

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "src/window/placement/window_state.h"

namespace kestrona::window::placement {

inline constexpr std::string_view window_state_file_name = "window-state.ini";

// <state home>/kestrona-desktop/window-state.ini
[[nodiscard]] std::string window_state_path(std::string_view state_home);

// Another file of the shell's state folder: `name` in the folder of `window_state_path`.
[[nodiscard]] std::string state_file_beside(std::string_view window_state_path, std::string_view name);

// Loads the key file at `path` into `file`: false when it is missing, not a regular file, larger
// than `largest` bytes (then it was not written by the shell) or not a key file.
[[nodiscard]] bool load_state_key_file(GKeyFile* file, const std::string& path, std::int64_t largest);

// The path for this user; an error when no state folder can be found.
[[nodiscard]] std::expected<std::string, std::string> user_window_state_path();

// The saved state, or the defaults when the file is missing, unreadable, too large to be ours or
// damaged.
[[nodiscard]] WindowState read_window_state(const std::string& path);

// Writes `text` to `path` atomically with mode 0600, creating the folder (0700) when missing.
[[nodiscard]] std::expected<void, std::string> write_window_state(const std::string& path, const std::string& text);

}  // namespace kestrona::window::placement
