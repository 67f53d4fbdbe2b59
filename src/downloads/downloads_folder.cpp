#include "src/downloads/downloads_folder.h"

#include "platform/i18n/i18n.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>

namespace kestrona::downloads {

std::expected<std::string, std::string> prepare_downloads_folder() {
    // The desktop names the folder in user-dirs.dirs; GLib reads it once per process.
    const char* named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    std::string folder = named != nullptr && g_path_is_absolute(named) ? named : g_get_home_dir();
    if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
        const int error = errno;
        // TRANSLATORS: why a download failed: %1$s is the Downloads folder, %2$s the system's reason.
        return std::unexpected(i18n::text_printf(_("could not create the folder %1$s: %2$s"), folder.c_str(),
                                                 g_strerror(error)));
    }
    if (!g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
        // TRANSLATORS: why a download failed: %s is where the Downloads folder should be.
        return std::unexpected(i18n::text_printf(_("%s is not a folder"), folder.c_str()));
    }
    return folder;
}

}  // namespace kestrona::downloads
