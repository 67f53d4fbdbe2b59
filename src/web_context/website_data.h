// The shell's own website data store: cookies, site storage and caches kept under the user's XDG
// data and cache folders, so that a signed-in session survives a restart of the shell.
#pragma once

#include "platform/glib/gobject_ptr.h"

#include <webkit2/webkit2.h>

#include <expected>
#include <string>
#include <string_view>

namespace kestrona::web_context {

// The folder name under the XDG data and cache folders: the package name of the shell.
inline constexpr std::string_view kWebsiteDataFolder = "kestrona-desktop";
// The SQLite cookie database inside the data folder.
inline constexpr std::string_view kCookieFileName = "cookies.sqlite";

struct WebsiteDataLocation {
    std::string data_directory;   // <data home>/kestrona-desktop, mode 0700
    std::string cache_directory;  // <cache home>/kestrona-desktop, mode 0700
    std::string cookie_file;      // <data directory>/cookies.sqlite, mode 0600

    bool operator==(const WebsiteDataLocation&) const = default;
};

// Where the store lives for the given XDG data and cache folders.
[[nodiscard]] WebsiteDataLocation website_data_location(std::string_view data_home, std::string_view cache_home);

// The store's location for this user: XDG_DATA_HOME and XDG_CACHE_HOME when they are absolute,
// otherwise ".local/share" and ".cache" under the home directory. An error when neither gives a
// folder.
[[nodiscard]] std::expected<WebsiteDataLocation, std::string> user_website_data_location();

// Creates the data and cache folders with mode 0700 (and their missing parents) and the cookie
// file, empty, with mode 0600. Folders and a cookie file that already exist are brought to those
// modes. Refuses a folder or file owned by another user, and a folder where a file should be or the
// reverse: cookies hold sign-in credentials.
[[nodiscard]] std::expected<void, std::string> prepare_website_data(const WebsiteDataLocation& location);

// A web context whose website data manager keeps its data and cache under `location` and its
// cookies, persistent ones across restarts, in the SQLite file `location.cookie_file`.
[[nodiscard]] glib::GObjectPtr<WebKitWebContext> make_web_context(const WebsiteDataLocation& location);

// Makes the process keep its website data in memory: its web context, not made yet, gets an
// ephemeral store and the store on disk is not opened. For a start that cannot lock the store
// (see website_data_claim.h): two processes sharing the files unguarded would lose data.
void keep_website_data_in_memory();

// The one web context of the process, created on first use on the main thread. When the store
// cannot be prepared, or the process was told to keep its data in memory, an ephemeral store
// stands in, so the shell still starts; the user then signs in again at the next start.
[[nodiscard]] WebKitWebContext* shell_web_context();

}  // namespace kestrona::web_context
