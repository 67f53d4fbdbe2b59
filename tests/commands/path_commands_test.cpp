/*
 * Calls the path plugin's commands with JSON arguments and compares the answers, covering plain
 * path arithmetic, argument errors and the lookup of base directories. Expected folders are asked
 * from GLib at run time, so the tests follow the environment they run in rather than fixed
 * locations. The commands are installed without a worker pool and need no page.
 */
#include <gtest/gtest.h>
#include <glib.h>

#include <string>
#include <vector>

#include "bridge/commands/path/base_directory.h"
#include "bridge/commands/path/path_commands.h"
#include "tests/commands/command_test_support.h"

namespace kestrona::commands {
namespace {

using testing::call;
using testing::error_of;
using testing::json;
using testing::value_of;

// Becomes a folder name: the application's directories are the user's config or data folder with
// this identifier appended.
constexpr const char* kIdentifier = "app.kestrona.desktop";

class PathCommands : public ::testing::Test {
protected:
    PathCommands() { install_path_commands(plugins_, kIdentifier); }
    transport::PluginStore plugins_;
};

TEST_F(PathCommands, ComputeWhatTheirNamesSay) {
    struct Case {
        std::string command;
        json args;
        json expected;
    };
    // A null `ext` behaves like an absent one and strips nothing. In the join case the parts form
    // /a/b/../c, where `..` cancels b and leaves /a/c; normalize likewise drops the dot, the
    // cancelled b and the trailing slash.
    const std::vector<Case> cases{
        {"basename", {{"path", "/a/b.txt"}}, "b.txt"},
        {"basename", {{"path", "/a/b.txt"}, {"ext", ".txt"}}, "b"},
        {"basename", {{"path", "/a/b.txt"}, {"ext", nullptr}}, "b.txt"},
        {"dirname", {{"path", "/a/b.txt"}}, "/a"},
        {"extname", {{"path", "/a/b.txt"}}, "txt"},
        {"normalize", {{"path", "/a/./b/../c/"}}, "/a/c"},
        {"join", {{"paths", {"/a", "b", "../c"}}}, "/a/c"},
        {"is_absolute", {{"path", "/a"}}, true},
        {"is_absolute", {{"path", "a"}}, false},
    };
    for (const auto& [command, args, expected] : cases) {
        EXPECT_EQ(value_of(call(plugins_, "path", command, args)), expected) << command << " " << args.dump();
    }
}

TEST_F(PathCommands, ResolveStartsFromTheWorkingDirectory) {
    // g_get_current_dir returns a newly allocated string, hence the automatic free. The
    // g_get_user_* strings used further down belong to GLib and must not be freed.
    g_autofree char* cwd = g_get_current_dir();
    EXPECT_EQ(value_of(call(plugins_, "path", "resolve", json{{"paths", {"x", "y"}}})), std::string(cwd) + "/x/y");
    // An absolute part discards what stands before it, so the working directory plays no role in
    // this answer.
    EXPECT_EQ(value_of(call(plugins_, "path", "resolve", json{{"paths", {"/etc", "x"}}})), "/etc/x");
}

TEST_F(PathCommands, ArgumentErrorsUseTheBridgeWording) {
    struct Case {
        std::string command;
        transport::RequestBody body;
        std::string expected;
    };
    // For a list, the error for a bad element names the whole argument `paths`, without an index.
    // The directories 0 and 24 lie just outside the accepted range of 1 to 23. The last case has
    // valid arguments and fails in the computation itself, so its message carries no command name.
    const std::vector<Case> cases{
        {"basename", json::object(), "command basename missing required key path"},
        {"dirname", json{{"path", 3}}, "invalid args `path` for command `dirname`: invalid type: number, expected a string"},
        {"join", json{{"paths", "a"}}, "invalid args `paths` for command `join`: invalid type: string, expected a sequence"},
        {"join", json{{"paths", {"a", 1}}}, "invalid args `paths` for command `join`: invalid type: number, expected a string"},
        {"basename", json{{"path", "a"}, {"ext", false}},
         "invalid args `ext` for command `basename`: invalid type: boolean, expected a string"},
        {"normalize", transport::Bytes{1, 2},
         "command normalize expected a value for key path but the IPC call used a bytes payload"},
        {"resolve_directory", json::object(), "command resolve_directory missing required key directory"},
        {"resolve_directory", json{{"directory", 0}},
         "invalid args `directory` for command `resolve_directory`: invalid value: integer `0`, expected a base "
         "directory from 1 to 23"},
        {"resolve_directory", json{{"directory", 24}},
         "invalid args `directory` for command `resolve_directory`: invalid value: integer `24`, expected a base "
         "directory from 1 to 23"},
        {"dirname", json{{"path", "/"}}, "path has no parent directory"},
    };
    for (const auto& [command, body, expected] : cases) {
        EXPECT_EQ(error_of(call(plugins_, "path", command, body)), expected) << command;
    }
}

TEST_F(PathCommands, ResolveDirectoryUsesTheXdgFolders) {
    const std::string config = g_get_user_config_dir();
    const std::string data = g_get_user_data_dir();
    struct Case {
        BaseDirectory directory;
        std::string expected;
    };
    // The application's log folder hangs below the data folder, not the config or cache folder,
    // and fonts are a plain subfolder of data without the identifier.
    const std::vector<Case> cases{
        {BaseDirectory::Cache, g_get_user_cache_dir()},
        {BaseDirectory::Config, config},
        {BaseDirectory::Data, data},
        {BaseDirectory::Home, g_get_home_dir()},
        {BaseDirectory::Temp, g_get_tmp_dir()},
        {BaseDirectory::AppConfig, config + "/" + kIdentifier},
        {BaseDirectory::AppData, data + "/" + kIdentifier},
        {BaseDirectory::AppLog, data + "/" + kIdentifier + "/logs"},
        {BaseDirectory::Font, data + "/fonts"},
    };
    for (const auto& [directory, expected] : cases) {
        // The command takes the directory as a number, so the enumerator values are part of what
        // callers depend on; renumbering them would change which folder a page gets.
        const json args{{"directory", static_cast<int>(directory)}};
        EXPECT_EQ(value_of(call(plugins_, "path", "resolve_directory", args)), expected) << static_cast<int>(directory);
    }
    // The optional path is appended and normalised, so a/./b ends as a/b below the application's
    // config folder.
    EXPECT_EQ(value_of(call(plugins_, "path", "resolve_directory",
                            json{{"directory", static_cast<int>(BaseDirectory::AppConfig)}, {"path", "a/./b"}})),
              config + "/" + kIdentifier + "/a/b");
}

TEST_F(PathCommands, ResolveDirectoryKeepsThePathInsideTheFolder) {
    const int home = static_cast<int>(BaseDirectory::Home);
    // Three ways out of the folder: climbing at once, climbing after a harmless start (a/../../x
    // reduces to ../x), and an absolute path, which would replace the base when joined.
    for (const std::string path : {"../x", "a/../../x", "/etc/passwd"}) {
        EXPECT_EQ(error_of(call(plugins_, "path", "resolve_directory", json{{"directory", home}, {"path", path}})),
                  "the path must stay inside the base directory")
            << path;
    }
    // This directory has no answer even without a path, and reports that with its own message
    // instead of an empty string.
    EXPECT_EQ(error_of(call(plugins_, "path", "resolve_directory",
                            json{{"directory", static_cast<int>(BaseDirectory::Resource)}})),
              kNoResourceDirectory);
}

TEST_F(PathCommands, OtherCommandsAreUnknown) {
    EXPECT_EQ(call(plugins_, "path", "exists").result, transport::PluginCall::unknown_command);
}

}  // namespace
}  // namespace kestrona::commands
