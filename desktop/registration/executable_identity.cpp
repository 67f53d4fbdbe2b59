/*
 * Derives from the running executable both the handler entry's file name and the path the entry
 * starts. The kernel's raw path is the input to both, and each result is made valid UTF-8 on its
 * own.
 */
#include "desktop/registration/executable_identity.h"

#include <glib.h>

namespace kestrona::deep_link {
namespace {

std::string make_valid_utf8(std::string_view bytes) {
    g_autofree gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
    return valid;
}

}  // namespace

std::expected<std::string, RegistrationError> current_executable_path() {
    g_autoptr(GError) error = nullptr;
    g_autofree gchar* target = g_file_read_link("/proc/self/exe", &error);
    if (target == nullptr) return std::unexpected(RegistrationError{error->message});
    return std::string{target};
}

std::string handler_file_name(std::string_view executable_path) {
    const auto slash = executable_path.rfind('/');
    // With no slash the whole text is the name; "/opt/demo/app" gives "app-handler.desktop".
    const auto file_name = slash == std::string_view::npos ? executable_path : executable_path.substr(slash + 1);
    return make_valid_utf8(file_name) + "-handler.desktop";
}

std::string entry_executable_path(std::string_view executable_path) {
    const char* appimage = g_getenv("APPIMAGE");
    // A variable that is set but empty counts as unset.
    if (appimage != nullptr && *appimage != '\0') return make_valid_utf8(appimage);
    return make_valid_utf8(executable_path);
}

}  // namespace kestrona::deep_link
