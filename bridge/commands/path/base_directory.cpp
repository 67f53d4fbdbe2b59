/*
 * Turns a folder number sent by a page into a path in two steps: base_directory_from_number
 * rejects numbers outside the enumeration, then base_directory_path picks the GLib lookup for the
 * folder. Small helpers turn a missing GLib answer into an error and append subfolders. Nothing
 * here creates a folder or checks that it is on disk.
 */
#include "bridge/commands/path/base_directory.h"

#include <glib.h>

namespace kestrona::commands {
namespace {

// Copies the text, since GLib keeps ownership of the strings it returns. Null and empty both
// become the error.
std::expected<std::string, std::string> existing(const char* path) {
    if (path == nullptr || *path == '\0') return std::unexpected(std::string(kUnknownPath));
    return std::string(path);
}

// GLib returns null for a user folder that is not configured, which existing turns into the error.
std::expected<std::string, std::string> special(GUserDirectory directory) {
    return existing(g_get_user_special_dir(directory));
}

// A missing base passes its error through, so a child is never appended to nothing.
std::expected<std::string, std::string> below(const char* base, std::string_view child) {
    auto path = existing(base);
    if (path) path->append("/").append(child);
    return path;
}

}  // namespace

// The range check works only while the enumerators run without gaps from Audio (1) to Template
// (23): 0 and 24 give nothing. A new folder added after Template needs the upper bound moved.
std::optional<BaseDirectory> base_directory_from_number(std::uint32_t number) {
    if (number < static_cast<std::uint32_t>(BaseDirectory::Audio) ||
        number > static_cast<std::uint32_t>(BaseDirectory::Template)) {
        return std::nullopt;
    }
    return static_cast<BaseDirectory>(number);
}

std::expected<std::string, std::string> base_directory_path(BaseDirectory directory, std::string_view identifier) {
    switch (directory) {
        case BaseDirectory::Audio:
            return special(G_USER_DIRECTORY_MUSIC);
        case BaseDirectory::Cache:
            return existing(g_get_user_cache_dir());
        case BaseDirectory::Config:
            return existing(g_get_user_config_dir());
        case BaseDirectory::Data:
        // XDG has a single data folder per user, so both numbers give the same path.
        case BaseDirectory::LocalData:
            return existing(g_get_user_data_dir());
        case BaseDirectory::Document:
            return special(G_USER_DIRECTORY_DOCUMENTS);
        case BaseDirectory::Download:
            return special(G_USER_DIRECTORY_DOWNLOAD);
        case BaseDirectory::Picture:
            return special(G_USER_DIRECTORY_PICTURES);
        case BaseDirectory::Public:
            return special(G_USER_DIRECTORY_PUBLIC_SHARE);
        case BaseDirectory::Video:
            return special(G_USER_DIRECTORY_VIDEOS);
        case BaseDirectory::Resource:
            return std::unexpected(std::string(kNoResourceDirectory));
        case BaseDirectory::Temp:
            return existing(g_get_tmp_dir());
        case BaseDirectory::AppConfig:
            return below(g_get_user_config_dir(), identifier);
        case BaseDirectory::AppData:
        case BaseDirectory::AppLocalData:
            return below(g_get_user_data_dir(), identifier);
        case BaseDirectory::AppCache:
            return below(g_get_user_cache_dir(), identifier);
        case BaseDirectory::AppLog: {
            // With data folder /home/u/.local/share and identifier app.x this gives
            // /home/u/.local/share/app.x/logs.
            auto data = below(g_get_user_data_dir(), identifier);
            if (data) data->append("/logs");
            return data;
        }
        case BaseDirectory::Desktop:
            return special(G_USER_DIRECTORY_DESKTOP);
        case BaseDirectory::Executable:
            // XDG names no such folder; ~/.local/bin is where the base directory conventions
            // put a user's own programs.
            return below(g_get_home_dir(), ".local/bin");
        case BaseDirectory::Font:
            return below(g_get_user_data_dir(), "fonts");
        case BaseDirectory::Home:
            return existing(g_get_home_dir());
        case BaseDirectory::Runtime:
            // GLib falls back to the user's cache folder when XDG_RUNTIME_DIR is not set.
            return existing(g_get_user_runtime_dir());
        case BaseDirectory::Template:
            return special(G_USER_DIRECTORY_TEMPLATES);
    }
    // Reached only by a value cast from outside the enumeration. The switch has no default label,
    // so compilers can warn about an enumerator without a case.
    return std::unexpected(std::string(kUnknownPath));
}

}  // namespace kestrona::commands
