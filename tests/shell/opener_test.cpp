/*
 * Checks how an address is opened through the desktop's launchers: which are tried and in what
 * order, how a target is written for WSL, which schemes are admitted, and the launch itself,
 * direct or in the background. The launching cases point PATH at a temporary folder, empty or
 * holding shell scripts named like launchers, and put it back afterwards. PATH belongs to the
 * whole process, so these cases must not overlap within one.
 */
#include "desktop/opener/launchers.h"
#include "desktop/opener/open.h"

#include <gtest/gtest.h>
#include <glib.h>

#include <filesystem>
#include <fstream>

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
    // The WSL launcher comes in front of the four usual ones, making five; the size is asserted
    // first because the next line indexes the list.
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
    // The path climbs from the working directory to the shared folder: one step from /home/u/music
    // to reach docs, two from /home/u to reach /etc. Addresses and relative targets pass
    // unchanged, as does an absolute one when the directory is empty or contains "..".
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

// With no launcher on the search path, the last attempt's error comes back.
TEST(Opener, NoLauncherGivesTheLastError) {
    const auto empty = std::filesystem::temp_directory_path() / "kestrona-empty-path";
    std::filesystem::create_directories(empty);
    // Copied into a string because the pointer from g_getenv may become invalid once the variable
    // is set.
    const std::string saved = g_getenv("PATH") ? g_getenv("PATH") : "";
    g_setenv("PATH", empty.c_str(), TRUE);
    const auto result = open("https://other.example.test/");
    // Restored before the assertions, since a failing ASSERT leaves the test at once and later
    // tests would inherit the changed PATH.
    g_setenv("PATH", saved.c_str(), TRUE);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("kde-open"), std::string::npos) << result.error();
}

// A launcher that starts is enough: the opener neither waits for it nor looks at its status, and
// the program is no child of ours.
TEST(Opener, StartsTheFirstLauncherDetached) {
    const auto bin = std::filesystem::temp_directory_path() / "kestrona-launchers";
    std::filesystem::create_directories(bin);
    const auto log = bin / "calls.log";
    // The folder name is fixed, so a log left by an earlier run would satisfy the wait below with
    // an old line.
    std::filesystem::remove(log);
    for (const char* name : {"xdg-open", "gio"}) {
        std::ofstream script(bin / name);
        // The status 3 makes the launcher fail after it has started, which must still count as
        // success.
        script << "#!/bin/sh\necho \"$(basename \"$0\") $* ppid=$PPID\" >> '" << log.string() << "'\nexit 3\n";
        // Closing writes out the buffered text and ends write access; Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        std::filesystem::permissions(bin / name, std::filesystem::perms::owner_all);
    }
    const std::string saved = g_getenv("PATH") ? g_getenv("PATH") : "";
    g_setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), TRUE);
    const auto result = open("https://other.example.test/a?b=c");
    g_setenv("PATH", saved.c_str(), TRUE);
    ASSERT_TRUE(result.has_value()) << result.error();

    std::string line;
    // The launcher runs on its own, so its line may come later than open returns: up to 500 looks
    // 10 ms apart, about five seconds.
    for (int attempt = 0; attempt < 500 && line.empty(); ++attempt) {
        std::ifstream in(log);
        std::getline(in, line);
        if (line.empty()) g_usleep(10'000);
    }
    EXPECT_TRUE(line.starts_with("xdg-open https://other.example.test/a?b=c ppid=")) << line;
    EXPECT_NE(line, "xdg-open https://other.example.test/a?b=c ppid=" + std::to_string(getpid()));
}

// The UI thread hands the launch to a worker and hears the outcome through its own main loop.
TEST(Opener, OpensInTheBackgroundAndReportsThroughTheMainLoop) {
    const auto bin = std::filesystem::temp_directory_path() / "kestrona-background-launchers";
    std::filesystem::create_directories(bin);
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nexit 0\n";
    script.close();
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string saved = g_getenv("PATH") ? g_getenv("PATH") : "";

    struct Case {
        std::string path;
        bool started;
    };
    // The second path names a folder that is not created, so no launcher can start and an error
    // must be reported.
    for (const Case& c : {Case{bin.string() + ":/usr/bin:/bin", true}, Case{(bin / "none").string(), false}}) {
        SCOPED_TRACE(c.path);
        g_setenv("PATH", c.path.c_str(), TRUE);
        std::optional<std::expected<void, std::string>> outcome;
        g_autoptr(GMainLoop) loop = g_main_loop_new(nullptr, FALSE);
        open_in_background("https://other.example.test/x", [&](std::expected<void, std::string> result) {
            outcome = std::move(result);
            g_main_loop_quit(loop);
        });
        // A report made before the loop runs would also have its quit lost, and the loop would
        // then run until the timeout.
        EXPECT_FALSE(outcome.has_value()) << "reported inside the call";
        const guint failsafe = g_timeout_add_seconds(
            30, +[](gpointer running) { return g_main_loop_quit(static_cast<GMainLoop*>(running)), G_SOURCE_REMOVE; },
            loop);
        g_main_loop_run(loop);
        // A timeout that fired has already removed itself. One still pending must go, because it
        // holds a bare pointer to a loop released at the end of this round.
        if (outcome) g_source_remove(failsafe);
        ASSERT_TRUE(outcome.has_value()) << "no report";
        EXPECT_EQ(outcome->has_value(), c.started);
    }
    g_setenv("PATH", saved.c_str(), TRUE);
}

TEST(Opener, OpenableSchemes) {
    for (const char* scheme : {"http", "https", "mailto", "tel"}) EXPECT_TRUE(is_openable_scheme(scheme)) << scheme;
    // Matching is exact, so "HTTP" is refused and callers need to pass the scheme in lower case.
    for (const char* scheme : {"file", "smb", "ftp", "javascript", "kestrona", "HTTP", ""}) {
        EXPECT_FALSE(is_openable_scheme(scheme)) << scheme;
    }
}

}  // namespace
}  // namespace kestrona::opener
