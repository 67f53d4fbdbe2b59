/*
 * Works out the user's base directories. Both public lookups collect the XDG variable and the home
 * directory, then leave the choice to a resolver that depends on its arguments alone and touches
 * no environment.
 */
#include "desktop/registration/xdg_user_dirs.h"

#include <glib.h>
#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace kestrona::deep_link {
namespace {

// Tells an unset variable (nothing) from an empty one (an empty view). The view points into the
// environment's storage, so the text must be copied before the variable can change.
std::optional<std::string_view> environment(const char* name) {
    const char* value = g_getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view{value};
}

// HOME when set, else the account database. GLib's own home lookup is cached for the life of
// the process, which would ignore a HOME changed after the first call.
std::optional<std::string> home_directory() {
    if (auto home = environment("HOME"); home && !home->empty()) return std::string{*home};
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, and the fixed size is used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A user without an account entry yields return value 0 with a null result, so both are
    // tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || *found->pw_dir == '\0') {
        return std::nullopt;
    }
    // The directory text lies in the local buffer, so it has to be copied out.
    return std::string{found->pw_dir};
}

std::expected<std::string, RegistrationError> user_dir(const char* variable, std::string_view home_relative) {
    const auto home = home_directory();
    return resolve_base_directory(environment(variable),
                                  home ? std::optional<std::string_view>{*home} : std::nullopt, home_relative);
}

}  // namespace

std::expected<std::string, RegistrationError> resolve_base_directory(
    std::optional<std::string_view> xdg_value, std::optional<std::string_view> home, std::string_view home_relative) {
    // A relative value counts as unset: "data" with home "/home/u" and ".config" gives
    // "/home/u/.config".
    if (xdg_value && !xdg_value->empty() && xdg_value->front() == '/') return std::string{*xdg_value};
    if (home && !home->empty()) {
        std::string directory{*home};
        // A home of "/" gives "/.config", not "//.config".
        if (directory.back() != '/') directory += '/';
        directory += home_relative;
        return directory;
    }
    return std::unexpected(RegistrationError{"unknown path"});
}

std::expected<std::string, RegistrationError> user_data_dir() { return user_dir("XDG_DATA_HOME", ".local/share"); }

std::expected<std::string, RegistrationError> user_config_dir() { return user_dir("XDG_CONFIG_HOME", ".config"); }

}  // namespace kestrona::deep_link
