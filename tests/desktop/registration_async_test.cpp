// The main thread's registration: returns at once, and the result arrives through the main loop
// once the desktop programs have ended.
#include "desktop/registration/scheme_registration_async.h"

#include "tests/desktop/desktop_sandbox.h"
#include "tests/support/main_loop.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <memory>

#include <optional>
#include <string>

namespace kestrona::deep_link {
namespace {

using testing::DesktopSandbox;
using testing::default_handler;
using testing::handler_name;
using testing::read_file;

// Each test starts a registration with a callback that raises completed_, then waits in run_loop
// for it. The outcome is stored before the flag goes up, so a test reads it only after run_loop
// has returned.
class RegistrationAsync : public DesktopSandbox {
protected:

    // Runs the loop until `quit` is called.
    void run_loop() {
        // A failed ASSERT in this void helper leaves only run_loop, not the calling test. The
        // tests therefore check their own result or flag again afterwards.
        ASSERT_TRUE(testsupport::wait_until("the registration to complete", [this] { return completed_; }, 60));
        // Lowered again so that a further run_loop in the same test would wait for a new
        // completion instead of returning at once.
        completed_ = false;
    }
    void quit() { completed_ = true; }

    // The callback keeps a reference, so `result` must outlive it; the tests hold it as a local
    // and run the loop before they return. The outer optional tells whether the callback ran at
    // all, the inner value whether the registration succeeded.
    RegistrationDone record_into(std::optional<RegistrationResult>& result) {
        return [this, &result](RegistrationResult outcome) {
            result = std::move(outcome);
            quit();
        };
    }

    // The order counts: "kestrona" is registered first, so a chain that stops early must leave
    // "kestrona-beta" out of the entry.
    const DeepLinkState state{DeepLinkSettings{{"kestrona", "kestrona-beta"}}, "Kestrona"};

private:
    bool completed_ = false;
};

TEST_F(RegistrationAsync, CompletesThroughTheMainLoop) {
    std::optional<RegistrationResult> result;
    register_scheme_async(state, "kestrona", record_into(result));
    // Checked before the loop has run, so a value here could only come from a callback made inside
    // the call itself.
    EXPECT_FALSE(result.has_value()) << "completed inside the call";
    run_loop();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->has_value()) << result->error().message;
    // The handler is compared together with the line end that follows it in the tool's output.
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona"), handler_name() + "\n");
}

TEST_F(RegistrationAsync, AllSchemesOneAfterTheOther) {
    std::optional<RegistrationResult> result;
    register_all_schemes_async(state, record_into(result));
    run_loop();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->has_value()) << result->error().message;
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona"), handler_name() + "\n");
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona-beta"), handler_name() + "\n");
}

TEST_F(RegistrationAsync, AllSchemesWithoutSettingsSucceedsLater) {
    // Without settings there is no scheme to register. The callback must still come, with success
    // and through the loop, so callers need no special case.
    const DeepLinkState bare{std::nullopt, "Kestrona"};
    std::optional<RegistrationResult> result;
    register_all_schemes_async(bare, record_into(result));
    EXPECT_FALSE(result.has_value());
    run_loop();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->has_value());
}

TEST_F(RegistrationAsync, AProgramThatCannotStartEndsTheChainWithItsError) {
    const auto bin = root() / "bin";
    std::filesystem::create_directories(bin);
    testing::write_script(bin / "xdg-mime", "touch \"$0.ran\"\n");
    // PATH now holds only this directory, which has no update-desktop-database, so that program
    // cannot be started.
    set_env("PATH", bin.string());
    std::optional<RegistrationResult> result;
    register_all_schemes_async(state, record_into(result));
    // Even a failure to start a program must not be reported inside the call.
    EXPECT_FALSE(result.has_value());
    run_loop();
    ASSERT_TRUE(result.has_value());
    // An ASSERT, because error() below may only be read when there is no value.
    ASSERT_FALSE(result->has_value());
    EXPECT_NE(result->error().message.find("update-desktop-database"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(bin / "xdg-mime.ran"));
    // The chain stopped at the first scheme.
    EXPECT_EQ(read_file(handler_path()).find("kestrona-beta"), std::string::npos);
}

TEST_F(RegistrationAsync, ProgramsRunAtTheLowestProcessorPriority) {
    // The registration runs behind a window that is still drawing its first page.
    const auto bin = root() / "bin";
    // Both programs are replaced by scripts that record the priority they were started with, so
    // the test sees what a real tool would inherit.
    std::filesystem::create_directories(bin);
    for (const char* program : {"update-desktop-database", "xdg-mime"}) {
        // Run without a command, nice prints its own niceness, which it inherits from the script.
        // The text lands beside the script, for example in bin/xdg-mime.niceness.
        testing::write_script(bin / program, "/usr/bin/nice > \"$0.niceness\"\n");
    }
    // PATH is about to hold nothing but this directory, so nice can be found by name only through
    // this link. The scripts call it by its full path and don't depend on it.
    std::filesystem::create_symlink("/usr/bin/nice", bin / "nice");
    set_env("PATH", bin.string());
    std::optional<RegistrationResult> result;
    register_scheme_async(state, "kestrona", record_into(result));
    run_loop();
    ASSERT_TRUE(result.has_value());
    // Niceness runs from -20 to 19, and 19 is the lowest priority.
    EXPECT_EQ(read_file(bin / "update-desktop-database.niceness"), "19\n");
    EXPECT_EQ(read_file(bin / "xdg-mime.niceness"), "19\n");
}

TEST_F(RegistrationAsync, AWriteErrorArrivesThroughTheLoopToo) {
    // A regular file stands where the data directory should be. No directory can be created below
    // it, so writing the entry fails.
    testing::write_file(root() / "plain-file", "x");
    set_env("XDG_DATA_HOME", (root() / "plain-file").string());
    std::optional<RegistrationResult> result;
    register_scheme_async(state, "kestrona", record_into(result));
    EXPECT_FALSE(result.has_value());
    run_loop();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->has_value());
}

TEST_F(RegistrationAsync, StartupRegistersTheShellSchemeThenTheSettings) {
    // The settings name only "kestrona-beta", so a default for "kestrona" can come only from the
    // startup call itself.
    const DeepLinkState only_beta{DeepLinkSettings{{"kestrona-beta"}}, "Kestrona"};
    bool finished = false;
    // This callback takes no result: it tells that both chains are over, not whether they
    // succeeded.
    register_startup_schemes_async(only_beta, [&] {
        finished = true;
        quit();
    });
    EXPECT_FALSE(finished);
    run_loop();
    EXPECT_TRUE(finished);
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona"), handler_name() + "\n");
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona-beta"), handler_name() + "\n");
    // "kestrona" came first, so the settings' scheme was put in front of it.
    EXPECT_NE(read_file(handler_path()).find("MimeType=x-scheme-handler/kestrona-beta;x-scheme-handler/kestrona\n"),
              std::string::npos);
}

TEST_F(RegistrationAsync, StartupCarriesOnAfterAFailedFirstChain) {
    const auto bin = root() / "bin";
    std::filesystem::create_directories(bin);
    // The directory is empty, so neither chain can start a program. The entry is written before
    // the programs are run, which is why its text can still show that the second chain got going.
    set_env("PATH", bin.string());
    const DeepLinkState only_beta{DeepLinkSettings{{"kestrona-beta"}}, "Kestrona"};
    bool finished = false;
    register_startup_schemes_async(only_beta, [&] {
        finished = true;
        quit();
    });
    run_loop();
    EXPECT_TRUE(finished);
    // The second chain ran: the settings' second scheme reached the entry.
    EXPECT_NE(read_file(handler_path()).find("kestrona-beta"), std::string::npos);
}

}  // namespace
}  // namespace kestrona::deep_link
