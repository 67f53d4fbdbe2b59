// Whether the user's application host may show notifications, kept from one start to the next in
// "notifications.ini" beside the window state. The engine asks only on a user's click, so without
// this file a page would find the permission undecided again after every restart. A file that is
// missing, damaged or too large to be ours reads as "not granted": the page then asks again.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kestrona::window::notifications {

inline constexpr std::string_view permission_file_name = "notifications.ini";

// The file in the same folder as `window_state_path`.
[[nodiscard]] std::string permission_path_beside(std::string_view window_state_path);

[[nodiscard]] bool read_granted(const std::string& path);

// Writes the grant whole and atomically (mode 0600, folder 0700 when missing).
[[nodiscard]] std::expected<void, std::string> write_granted(const std::string& path);

}  // namespace kestrona::window::notifications
