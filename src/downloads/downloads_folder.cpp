#include "src/downloads/downloads_folder.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>

namespace kestrona::downloads {

std::expected<std::string, std::string> prepare_downloads_folder() {
    // The desktop names the folder in user-dirs.dirs; GLib reads it once per process.
    const char* named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::string folder = named != nullptr && g_path_is_absolute(named) ? named : g_get_home_dir();
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
        return std::unexpected("could not create the folder " + folder + ": " + g_strerror(errno));
    }
    if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) return std::unexpected(folder + " is not a folder");
    return folder;
}

}  // namespace kestrona::downloads
