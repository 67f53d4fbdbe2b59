#include "desktop/opener/launchers.h"
#include "desktop/opener/open.h"

#include <gtest/gtest.h>
#include <gio/gio.h>
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/main_loop.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"

namespace kestrona::opener {
namespace {

using Argv = std::vector<std::string>;

TEST(Opener, CandidatesInOrder) {
    const auto plain = default_handler_candidates("https://other.example.test/", {});
    EXPECT_EQ(plain, (std::vector<Argv>{{"xdg-open", "https://other.example.test/"},
                                        {"gio", "open", "https://other.example.test/"},
                                        {"gnome-open", "https://other.example.test/"},
                                        {"kde-open", "https://other.example.test/"}}));
    const auto wsl = default_handler_candidates("https://x.test/", {.wsl = true});
    ASSERT_EQ(wsl.size(), 5u);
    EXPECT_EQ(wsl[0], (Argv{"wslview", "https://x.test/"}));
}

TEST(Opener, SystemDetectionTexts) {
    EXPECT_TRUE(mentions_microsoft("5.15.90.1-Microsoft-standard-WSL2"));
    EXPECT_TRUE(mentions_microsoft("4.4.0-19041-MICROSOFT"));
    EXPECT_FALSE(mentions_microsoft("6.1.0-13-amd64"));
    EXPECT_TRUE(mentions_docker("0::/docker/4f1c"));
    EXPECT_FALSE(mentions_docker("0::/user.slice"));
}

TEST(Opener, WslFormOfTargets) {
    struct Case {
        const char* target;
        const char* cwd;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/u/docs/a.pdf", "/home/u", "docs/a.pdf"},
        {"/home/u/docs/a.pdf", "/home/u/music", "../docs/a.pdf"},
        {"/etc/hosts", "/home/u", "../../etc/hosts"},
        {"https://x.test/", "/home/u", "https://x.test/"},
        {"relative/file", "/home/u", "relative/file"},
        {"/etc/hosts", "", "/etc/hosts"},
        {"/etc/hosts", "/home/../u", "/etc/hosts"},
    };
    for (const auto& c : cases) EXPECT_EQ(wsl_form(c.target, c.cwd), c.expected) << c.target << " in " << c.cwd;
}

// Launchers the tests write into a private folder, found first on the search path.
class OpenerWithLaunchers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder_.path().empty()) << "no temporary folder"; }

    std::filesystem::path bin() const { return folder_.path() / "bin"; }
    std::filesystem::path log() const { return folder_.path() / "calls.log"; }

    // A launcher that writes its name, arguments and parent process to the log, then ends with 3.
    void add_logging_launcher(const char* name) {
        std::filesystem::create_directories(bin());
        write_launcher(name, "echo \"$(basename \"$0\") $* ppid=$PPID\" >> '" + log().string() + "'\nexit 3\n");
    }
    void write_launcher(const char* name, const std::string& body) {
        std::filesystem::create_directories(bin());
        std::ofstream script(bin() / name);
        script << "#!/bin/sh\n" << body;
        script.close();
        std::filesystem::permissions(bin() / name, std::filesystem::perms::owner_all);
    }
    void search_path(const std::string& value) { environment_.set("PATH", value); }

private:
    testsupport::TemporaryFolder folder_;
    testsupport::ScopedEnvironment environment_;
};

// With no launcher on the search path, the last attempt's error comes back.
TEST_F(OpenerWithLaunchers, NoLauncherGivesTheLastError) {
    std::filesystem::create_directories(bin());
    search_path(bin().string());
    const auto result = open("https://other.example.test/");
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("kde-open"), std::string::npos) << result.error();
}

// A launcher that starts is enough: the opener neither waits for it nor looks at its status, and
// the program is no child of ours.
TEST_F(OpenerWithLaunchers, StartsTheFirstLauncherDetached) {
    for (const char* name : {"xdg-open", "gio"}) add_logging_launcher(name);
    search_path(bin().string() + ":/usr/bin:/bin");
    // The detached launcher writes its line when it gets to it: the log is read again whenever the
    // folder's monitor reports a change.
    g_autoptr(GFile) log_file = g_file_new_for_path(log().c_str());
    g_autoptr(GFileMonitor) monitor = g_file_monitor_file(log_file, G_FILE_MONITOR_NONE, nullptr, nullptr);
    ASSERT_NE(monitor, nullptr);
    const auto result = open("https://other.example.test/a?b=c");
    ASSERT_TRUE(result.has_value()) << result.error();

    std::string line;
    ASSERT_TRUE(testsupport::wait_until("the launcher's line in its log", [&] {
        std::ifstream in(log());
        std::getline(in, line);
        return !line.empty();
    }));
    EXPECT_TRUE(line.starts_with("xdg-open https://other.example.test/a?b=c ppid=")) << line;
    EXPECT_NE(line, "xdg-open https://other.example.test/a?b=c ppid=" + std::to_string(getpid()));
}

// The UI thread hands the launch to a worker and hears the outcome through its own main loop.
TEST_F(OpenerWithLaunchers, OpensInTheBackgroundAndReportsThroughTheMainLoop) {
    write_launcher("xdg-open", "exit 0\n");
    struct Case {
        std::string path;
        bool started;
    };
    for (const Case& c : {Case{bin().string() + ":/usr/bin:/bin", true}, Case{(bin() / "none").string(), false}}) {
        SCOPED_TRACE(c.path);
        search_path(c.path);
        std::optional<std::expected<void, std::string>> outcome;
        open_in_background("https://other.example.test/x",
                           [&](std::expected<void, std::string> result) { outcome = std::move(result); });
        EXPECT_FALSE(outcome.has_value()) << "reported inside the call";
        ASSERT_TRUE(testsupport::wait_until("the opener's report", [&] { return outcome.has_value(); }));
        EXPECT_EQ(outcome->has_value(), c.started);
    }
}

TEST(Opener, OpenableSchemes) {
    for (const char* scheme : {"http", "https", "mailto", "tel"}) EXPECT_TRUE(is_openable_scheme(scheme)) << scheme;
    for (const char* scheme : {"file", "smb", "ftp", "javascript", "kestrona", "HTTP", ""}) {
        EXPECT_FALSE(is_openable_scheme(scheme)) << scheme;
    }
}

}  // namespace
}  // namespace kestrona::opener
