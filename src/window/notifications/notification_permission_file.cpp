#include "src/window/notifications/notification_permission_file.h"

#include <glib.h>

#include "src/window/placement/window_state_file.h"

namespace kestrona::window::notifications {
namespace {

constexpr const char* group = "notifications";
constexpr const char* granted_key = "granted";
// Two lines are written; anything much larger was not written by the shell.
constexpr goffset largest_file = 4 * 1024;

}  // namespace

std::string permission_path_beside(std::string_view window_state_path) {
    return placement::state_file_beside(window_state_path, permission_file_name);
}

bool read_granted(const std::string& path) {
    g_autoptr(GKeyFile) file = g_key_file_new();
    if (!placement::load_state_key_file(file, path, largest_file)) return false;
    g_autoptr(GError) error = nullptr;
    const gboolean granted = g_key_file_get_boolean(file, group, granted_key, &error);
    return error == nullptr && granted;
}

std::expected<void, std::string> write_granted(const std::string& path) {
    // The window state's writer: the same folder, modes and atomic replacement.
    return placement::write_window_state(path, std::string("[") + group + "]\n" + granted_key + "=true\n");
}

}  // namespace kestrona::window::notifications
