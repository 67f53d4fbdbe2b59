/*
 * Builds the paths of the shell's small state files and reads and writes them. The user's base
 * folder becomes the window state's path, and a sibling's path is cut from that one, so the files
 * share a folder. Both readers check a file's type and size before opening it, and neither says
 * why it failed; the writer returns the reason as text.
 */
#include "src/window/placement/window_state_file.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <optional>

#include "desktop/registration/xdg_user_dirs.h"
#include "src/web_context/website_data.h"

namespace kestrona::window::placement {
namespace {

// The file holds a handful of lines; anything much larger was not written by the shell, and
// reading it would only slow the start.
constexpr goffset largest_file = 64 * 1024;

// Keeps an unset variable (nullopt) apart from one set to nothing (an empty view). The view
// borrows the environment's own storage, so use it before the variable changes.
std::optional<std::string_view> environment(const char* name) {
    const char* value = g_getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view{value};
}

}  // namespace

std::string window_state_path(std::string_view state_home) {
    std::string path{state_home};
    if (path.empty() || path.back() != '/') path += '/';
    path += web_context::kWebsiteDataFolder;
    path += '/';
    path += window_state_file_name;
    return path;
}

std::string state_file_beside(std::string_view window_state_path, std::string_view name) {
    const std::size_t slash = window_state_path.rfind('/');
    // The slash is kept: "/a/b/window-state.ini" with "notifications.ini" gives
    // "/a/b/notifications.ini". Without a slash the result is the bare name, relative to the
    // working directory.
    std::string path{slash == std::string_view::npos ? std::string_view{} : window_state_path.substr(0, slash + 1)};
    path += name;
    return path;
}

bool load_state_key_file(GKeyFile* file, const std::string& path, std::int64_t largest) {
    GStatBuf status{};
    // Checked before opening, since opening a named pipe could block the start. A file of exactly
    // `largest` bytes still passes.
    if (g_stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > largest) return false;
    return g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr);
}

std::expected<std::string, std::string> user_window_state_path() {
    const char* home = g_getenv("HOME");
    auto state_home = deep_link::resolve_base_directory(
        environment("XDG_STATE_HOME"), std::string_view{home != nullptr && *home != '\0' ? home : g_get_home_dir()},
        ".local/state");
    if (!state_home) return std::unexpected("no folder for the window state: " + state_home.error().message);
    return window_state_path(*state_home);
}

WindowState read_window_state(const std::string& path) {
    GStatBuf status{};
    if (g_stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > largest_file) return {};
    g_autofree gchar* text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &text, &length, nullptr)) return {};
    return parse_window_state(std::string_view(text, length));
}

std::expected<void, std::string> write_window_state(const std::string& path, const std::string& text) {
    g_autofree gchar* folder = g_path_get_dirname(path.c_str());
    // An existing folder counts as success and keeps its mode; 0700 applies only to folders
    // created here.
    if (g_mkdir_with_parents(folder, 0700) != 0) {
        return std::unexpected(std::string("cannot create ") + folder + ": " + g_strerror(errno));
    }
    g_autoptr(GError) error = nullptr;
    // CONSISTENT without DURABLE: a crash may lose the newest state, but does not leave a partial
    // file.
    if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
        return std::unexpected(std::string("cannot write ") + path + ": " + error->message);
    }
    return {};
}

}  // namespace kestrona::window::placement
