// Executable paths with characters that mean something to the desktop's Exec parser still come
// back unchanged: through the key file, the Exec quoting and the field codes, and in a launch.
#include "desktop/registration/scheme_registration.h"

#include "tests/desktop/desktop_sandbox.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

namespace kestrona::deep_link {
namespace {

using testing::DesktopSandbox;
using testing::read_file;
using testing::run_tool;
using testing::write_script;

// Field codes are expanded per argument after the command line is split: "%%" is a literal "%".
std::string expand_literal_percents(const std::string& argument) {
    std::string expanded;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        expanded += argument[i];
        if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
    }
    return expanded;
}

std::string percents_doubled(const std::string& path) {
    std::string doubled;
    for (const char c : path) {
        doubled += c;
        if (c == '%') doubled += '%';
    }
    return doubled;
}

void record_pid(GDesktopAppInfo*, GPid pid, gpointer data) { *static_cast<GPid*>(data) = pid; }

class HostilePath : public DesktopSandbox, public ::testing::WithParamInterface<const char*> {
protected:
    std::string program() const { return (root() / GetParam()).string(); }
};

TEST_P(HostilePath, RoundTripsThroughTheDesktopEntry) {
    const auto record = root() / "launch-record";
    // The program writes the path it was started under and its link argument.
    write_script(program(), "printf '%s\\n%s' \"$0\" \"$1\" > \"$KESTRONA_LAUNCH_RECORD\"\n");
    set_env("KESTRONA_LAUNCH_RECORD", record.string());
    set_env("APPIMAGE", program());
    const DeepLinkState state{DeepLinkSettings{{"kestrona"}}, "Kestrona"};
    ASSERT_TRUE(register_scheme(state, "kestrona").has_value());

    const auto validation = run_tool({"desktop-file-validate", handler_path().string()});
    EXPECT_EQ(validation.exit_status, 0) << validation.output << validation.errors;
    EXPECT_EQ(validation.output.find("error"), std::string::npos) << validation.output;

    // The desktop's reading: key-file unescaping, then the quoting rules, then the field codes.
    g_autoptr(GKeyFile) entry = g_key_file_new();
    ASSERT_TRUE(g_key_file_load_from_file(entry, handler_path().c_str(), G_KEY_FILE_NONE, nullptr));
    g_autofree gchar* exec = g_key_file_get_string(entry, "Desktop Entry", "Exec", nullptr);
    ASSERT_NE(exec, nullptr);
    gint argc = 0;
    g_auto(GStrv) argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(exec, &argc, &argv, nullptr)) << exec;
    ASSERT_EQ(argc, 2);
    EXPECT_EQ(expand_literal_percents(argv[0]), program());
    EXPECT_STREQ(argv[1], "%u");

    // GIO looks the program up before it expands field codes, so for a path with "%" the lookup
    // needs a file under the doubled name; the launch itself runs the real one.
    if (program().find('%') != std::string::npos) write_script(percents_doubled(program()), "exit 1\n");
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(handler_path().c_str());
    ASSERT_NE(info, nullptr);
    GList uris{const_cast<char*>("kestrona://auth?code=1"), nullptr, nullptr};
    GPid pid = 0;
    g_autoptr(GError) error = nullptr;
    ASSERT_TRUE(g_desktop_app_info_launch_uris_as_manager(info, &uris, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                                          nullptr, record_pid, &pid, &error))
        << error->message;
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_EQ(read_file(record), program() + "\nkestrona://auth?code=1");
}

INSTANTIATE_TEST_SUITE_P(Paths, HostilePath,
                         ::testing::Values("with space/kestrona app", "double\"quote/kes\"trona",
                                           "back`tick/kes`trona", "dollar $HOME/kes${PATH}trona",
                                           "percent 100%u/kes%%trona%", "back\\slash/kes\\\\trona\\",
                                           "single'quote;semi&amp/kes'trona", "all \"`$%\\ mixed/k é \"`$%\\"));

}  // namespace
}  // namespace kestrona::deep_link
