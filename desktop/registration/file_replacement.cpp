#include "desktop/registration/file_replacement.h"

#include <glib.h>
#include <sys/stat.h>

namespace kestrona::deep_link {
namespace {

// Same bound as the kernel's own symbolic-link resolution.
constexpr int max_link_depth = 40;

// The file a path finally names. Links are resolved one step at a time so that a link to a file
// that does not exist yet still yields where the file would be created.
std::string final_target(const std::string& path) {
    std::string current = path;
    for (int depth = 0; depth < max_link_depth; ++depth) {
        struct stat info {};
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        g_autofree gchar* target = g_file_read_link(current.c_str(), nullptr);
        if (target == nullptr) return current;
        if (g_path_is_absolute(target)) {
            current = target;
        } else {
            g_autofree gchar* directory = g_path_get_dirname(current.c_str());
            g_autofree gchar* joined = g_build_filename(directory, target, nullptr);
            current = joined;
        }
    }
    return current;
}

}  // namespace

RegistrationResult replace_file_contents(const std::string& path, std::string_view contents) {
    const std::string target = final_target(path);
    g_autoptr(GError) error = nullptr;
    if (!g_file_set_contents_full(target.c_str(), contents.data(), static_cast<gssize>(contents.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0666, &error)) {
        return std::unexpected(RegistrationError{error->message});
    }
    return {};
}

}  // namespace kestrona::deep_link
