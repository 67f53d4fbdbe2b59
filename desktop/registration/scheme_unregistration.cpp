/*
 * Edits the user's list of default applications as a GLib key file: load it, compare the scheme's
 * default with this executable's handler file name, drop the key on a match and write the whole
 * file back. Every failure before that last step returns early with the file unchanged.
 */
#include "desktop/registration/scheme_unregistration.h"

#include "desktop/registration/executable_identity.h"
#include "desktop/registration/file_replacement.h"
#include "desktop/registration/handler_entry.h"
#include "desktop/registration/xdg_user_dirs.h"

#include <glib.h>

#include <string>

namespace kestrona::deep_link {
namespace {

constexpr const char* default_applications = "Default Applications";
// Without these flags GLib drops comments and translated keys while loading, and writing back
// would erase them from the user's file.
constexpr auto key_file_flags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);

}  // namespace

RegistrationResult unregister_scheme(std::string_view scheme) {
    auto config_dir = user_config_dir();
    if (!config_dir) return std::unexpected(config_dir.error());
    const std::string path = *config_dir + "/mimeapps.list";
    g_autoptr(GKeyFile) defaults = g_key_file_new();
    g_autoptr(GError) error = nullptr;
    if (!g_key_file_load_from_file(defaults, path.c_str(), key_file_flags, &error)) {
        return std::unexpected(RegistrationError{error->message});
    }

    auto executable = current_executable_path();
    if (!executable) return std::unexpected(executable.error());
    const auto file_name = handler_file_name(*executable);

    const std::string mime_type = scheme_mime_type(scheme);
    // Null when the group or the key is absent, which is no error here: there is simply nothing to
    // remove.
    g_autofree gchar* current = g_key_file_get_string(defaults, default_applications, mime_type.c_str(), nullptr);
    if (current != nullptr && std::string_view{current} == file_name) {
        g_key_file_remove_key(defaults, default_applications, mime_type.c_str(), nullptr);
    }

    gsize length = 0;
    g_autofree gchar* content = g_key_file_to_data(defaults, &length, nullptr);
    // The write happens even when no key was removed, so its failure is reported in that case too.
    return replace_file_contents(path, std::string_view{content, length});
}

}  // namespace kestrona::deep_link
