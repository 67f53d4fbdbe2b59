/*
 * Gives each test its own desktop account by pointing the XDG and HOME variables into a temporary
 * folder, and supplies helpers for files and child processes. SetUp has to run first, because
 * run_tool passes no environment of its own and its children inherit whatever the process has by
 * then. Changes made through set_env are collected in one object, which TearDown uses to put the
 * old values back.
 */
#include "tests/desktop/desktop_sandbox.h"

#include <glib.h>

#include <fstream>
#include <sstream>

namespace kestrona::deep_link::testing {

void DesktopSandbox::SetUp() {
    // With an empty root the paths below would be relative and land in the working directory; the
    // failed assertion leaves SetUp before that.
    ASSERT_FALSE(root().empty());
    for (const auto& dir : {data_home(), config_home(), home(), root() / "system-data", root() / "system-config"}) {
        std::filesystem::create_directories(dir);
    }
    set_env("XDG_DATA_HOME", data_home().string());
    set_env("XDG_CONFIG_HOME", config_home().string());
    set_env("HOME", home().string());
    // System-wide defaults and entries would leak into the answers of "xdg-mime query".
    set_env("XDG_DATA_DIRS", (root() / "system-data").string());
    set_env("XDG_CONFIG_DIRS", (root() / "system-config").string());
    for (const char* name : {"APPIMAGE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID",
                             "MATE_DESKTOP_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY",
                             "DBUS_SESSION_BUS_ADDRESS"}) {
        set_env(name, std::nullopt);
    }
}

void DesktopSandbox::TearDown() {
    environment_.restore();
}

void DesktopSandbox::set_env(const std::string& name, const std::optional<std::string>& value) {
    environment_.set(name, value);
}

std::string own_executable() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::string handler_name() {
    // A program at /tmp/build/desktop_tests gives "desktop_tests-handler.desktop".
    return std::filesystem::path{own_executable()}.filename().string() + "-handler.desktop";
}

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in{path, std::ios::binary};
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out{path, std::ios::binary | std::ios::trunc};
    out << content;
}

void write_script(const std::filesystem::path& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body);
    // The mode becomes exactly 0750, whatever the umask; a newly created stream file has no
    // execute bits.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                           std::filesystem::perms::group_exec);
}

ToolRun run_tool(const std::vector<std::string>& argv) {
    std::vector<gchar*> pointers;
    for (const auto& argument : argv) pointers.push_back(const_cast<gchar*>(argument.c_str()));
    // GLib finds the end of the argument list by this null. The pointers borrow from argv, which
    // outlives the blocking call.
    pointers.push_back(nullptr);
    gchar* out = nullptr;
    gchar* err = nullptr;
    gint status = 0;
    ToolRun run;
    g_autoptr(GError) error = nullptr;
    if (!g_spawn_sync(nullptr, pointers.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &out, &err, &status,
                      &error)) {
        // The program never started, so exit_status keeps its initial -1.
        run.errors = error->message;
        return run;
    }
    g_autofree gchar* owned_out = out;
    g_autofree gchar* owned_err = err;
    run.output = owned_out != nullptr ? owned_out : "";
    run.errors = owned_err != nullptr ? owned_err : "";
    // The wait status is encoded: exit code 3 arrives as 768 and is decoded to 3. Death by a
    // signal gives -1.
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string default_handler(const std::string& mime_type) {
    // The answer keeps its trailing newline, and the exit status is dropped.
    return run_tool({"xdg-mime", "query", "default", mime_type}).output;
}

}  // namespace kestrona::deep_link::testing
