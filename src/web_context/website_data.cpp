#include "src/web_context/website_data.h"

#include "desktop/registration/xdg_user_dirs.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <utility>

namespace kestrona::web_context {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

// An open file descriptor, closed when it goes out of scope.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    [[nodiscard]] bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

std::string join(std::string_view folder, std::string_view name) {
    std::string path{folder};
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string failure(std::string_view what, const std::string& path, int error) {
    std::string message{what};
    message += ' ';
    message += path;
    message += ": ";
    message += g_strerror(error);
    return message;
}

std::optional<std::string_view> environment(const char* name) {
    const char* value = g_getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view{value};
}

// Brings an open file or folder to `mode`, after checking that it is ours and of the expected
// kind: a store someone else can swap or read is no place for sign-in cookies.
std::expected<void, std::string> own_with_mode(const FileDescriptor& fd, const std::string& path, mode_t kind,
                                               mode_t mode) {
    struct stat status {};
    if (fstat(fd.get(), &status) != 0) return std::unexpected(failure("cannot inspect", path, errno));
    if ((status.st_mode & S_IFMT) != kind)
        return std::unexpected(path + " is not a " + (kind == S_IFDIR ? "folder" : "file"));
    if (status.st_uid != geteuid()) return std::unexpected(path + " belongs to another user");
    if ((status.st_mode & 07777) != mode && fchmod(fd.get(), mode) != 0) {
        return std::unexpected(failure("cannot set the mode of", path, errno));
    }
    return {};
}

// Creates `path` as a private folder, or makes an existing one private. Missing parents are
// created private too, as the XDG base directory rules ask of the base folders.
std::expected<void, std::string> prepare_folder(const std::string& path) {
    if (g_mkdir_with_parents(path.c_str(), kPrivateFolderMode) != 0) {
        return std::unexpected(failure("cannot create", path, errno));
    }
    const FileDescriptor folder{open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (!folder.valid()) return std::unexpected(failure("cannot open", path, errno));
    return own_with_mode(folder, path, S_IFDIR, kPrivateFolderMode);
}

// Creates the cookie database empty before the engine opens it: the engine would create it with
// the process's umask, readable by everyone on most systems. SQLite takes an empty file for a new
// database and gives its journal the database file's mode.
std::expected<void, std::string> prepare_private_file(const std::string& path) {
    // A symbolic link in its place is refused rather than followed: the engine would otherwise
    // write sign-in cookies wherever it points.
    const FileDescriptor file{open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode)};
    if (!file.valid()) return std::unexpected(failure("cannot create", path, errno));
    return own_with_mode(file, path, S_IFREG, kPrivateFileMode);
}

// Set before the first web view when this process must not open the store on disk.
std::atomic<bool> in_memory_only{false};

// Every web process of the shell's contexts runs in the engine's sandbox: the page is remote content
// other people write, so a web process gets no view of the user's files, no network of its own and
// no desktop beyond its window. Set before the context's first web process; start-up has checked
// that the sandbox can start here.
glib::GObjectPtr<WebKitWebContext> sandboxed(glib::GObjectPtr<WebKitWebContext> context) {
    webkit_web_context_set_sandbox_enabled(context.get(), TRUE);
    // The engine shows the web process the Wayland socket at XDG_RUNTIME_DIR/WAYLAND_DISPLAY, which
    // is the wrong place when the display is named by its full path (as Wayland allows, and nested
    // compositors do): the web process could not reach the display and would end at once. The
    // socket is shown at its own path then, which is where the web process looks for it.
    const char* display = g_getenv("WAYLAND_DISPLAY");
    if (display != nullptr && g_path_is_absolute(display) && g_file_test(display, G_FILE_TEST_EXISTS)) {
        webkit_web_context_add_path_to_sandbox(context.get(), display, TRUE);
    }
    return context;
}

glib::GObjectPtr<WebKitWebContext> make_ephemeral_web_context() {
    auto manager = glib::GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
    return sandboxed(
        glib::GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get())));
}

glib::GObjectPtr<WebKitWebContext> create_shell_web_context() {
    if (in_memory_only) return make_ephemeral_web_context();
    auto location = user_website_data_location();
    if (location && prepare_website_data(*location)) return make_web_context(*location);
    // Not the engine's default context: that one keeps site storage under a shared folder of
    // its own, which no lock of the shell's guards.
    return make_ephemeral_web_context();
}

}  // namespace

WebsiteDataLocation website_data_location(std::string_view data_home, std::string_view cache_home) {
    WebsiteDataLocation location{.data_directory = join(data_home, kWebsiteDataFolder),
                                 .cache_directory = join(cache_home, kWebsiteDataFolder),
                                 .cookie_file = {}};
    location.cookie_file = join(location.data_directory, kCookieFileName);
    return location;
}

std::expected<WebsiteDataLocation, std::string> user_website_data_location() {
    // The same rules the scheme registration follows for the data folder, so both find the same
    // user folders.
    auto data_home = deep_link::user_data_dir();
    if (!data_home) return std::unexpected(std::string{"no folder for website data: "} + data_home.error().message);
    const char* home = g_getenv("HOME");
    auto cache_home = deep_link::resolve_base_directory(
        environment("XDG_CACHE_HOME"), std::string_view{home != nullptr && *home != '\0' ? home : g_get_home_dir()},
        ".cache");
    if (!cache_home) return std::unexpected(std::string{"no folder for the web cache: "} + cache_home.error().message);
    return website_data_location(*data_home, *cache_home);
}

std::expected<void, std::string> prepare_website_data(const WebsiteDataLocation& location) {
    if (auto made = prepare_folder(location.data_directory); !made) return made;
    if (auto made = prepare_folder(location.cache_directory); !made) return made;
    return prepare_private_file(location.cookie_file);
}

glib::GObjectPtr<WebKitWebContext> make_web_context(const WebsiteDataLocation& location) {
    auto manager = glib::GObjectPtr<WebKitWebsiteDataManager>::adopt(
        webkit_website_data_manager_new("base-data-directory", location.data_directory.c_str(), "base-cache-directory",
                                        location.cache_directory.c_str(), nullptr));
    auto context =
        glib::GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
    // Persistent cookies go to the database and survive restarts; session cookies never reach
    // it, so they still end with the process.
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager.get()),
                                                 location.cookie_file.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return sandboxed(std::move(context));
}

void keep_website_data_in_memory() { in_memory_only = true; }

WebKitWebContext* shell_web_context() {
    // Lives until the process ends, like the engine's default context: finalising a context while
    // static objects are destroyed would tear down the engine's helper processes after GTK is gone.
    static const auto* const context = new glib::GObjectPtr<WebKitWebContext>(create_shell_web_context());
    return context->get();
}

}  // namespace kestrona::web_context
