// Without the desktop programs on the search path, registration and the query fail with the
// start error, and a chain stops at the first program that cannot be started.
#include "desktop/registration/scheme_query.h"
#include "desktop/registration/scheme_registration.h"

#include "tests/desktop/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::deep_link {
namespace {

using testing::DesktopSandbox;
using testing::write_script;

// Narrows PATH to one directory that starts out empty, so a desktop program can be found only if
// the test writes a script of that name into bin().
class MissingPrograms : public DesktopSandbox {
protected:
    void SetUp() override {
        // Goes first because bin() lies under root(), which the base class creates.
        DesktopSandbox::SetUp();
        std::filesystem::create_directories(bin());
        set_env("PATH", bin().string());
    }
    std::filesystem::path bin() const { return root() / "bin"; }
    const DeepLinkState state{DeepLinkSettings{{"kestrona"}}, "Kestrona"};
};

// The entry is written before the first program is started, and a later failure does not take it
// back. The error message names the program that could not be started.
TEST_F(MissingPrograms, RegistrationFailsWithTheStartErrorButTheEntryIsWritten) {
    const auto registered = register_scheme(state, "kestrona");
    ASSERT_FALSE(registered.has_value());
    EXPECT_NE(registered.error().message.find("update-desktop-database"), std::string::npos)
        << registered.error().message;
    EXPECT_TRUE(std::filesystem::exists(handler_path()));
}

TEST_F(MissingPrograms, XdgMimeIsNotRunWhenTheDatabaseUpdateCannotStart) {
    write_script(bin() / "xdg-mime", "touch \"$0.ran\"\n");
    ASSERT_FALSE(register_scheme(state, "kestrona").has_value());
    EXPECT_FALSE(std::filesystem::exists(bin() / "xdg-mime.ran"));
}

TEST_F(MissingPrograms, AFailingExitStatusIsNoError) {
    write_script(bin() / "update-desktop-database", "exit 3\n");
    // Records its arguments beside itself. echo is built into the shell, so the script needs
    // nothing from the narrowed PATH.
    write_script(bin() / "xdg-mime", "echo \"$@\" > \"$0.ran\"; exit 4\n");
    // Exit statuses 3 and 4 are both passed over: only a program that cannot start makes
    // registration fail.
    ASSERT_TRUE(register_scheme(state, "kestrona").has_value());
    EXPECT_EQ(testing::read_file(bin() / "xdg-mime.ran"),
              "default " + testing::handler_name() + " x-scheme-handler/kestrona\n");
}

// The first scheme fails at the database update, after its entry was written, so the entry would
// mention the second scheme only if the loop had gone on.
TEST_F(MissingPrograms, RegisterAllStopsAtTheFirstError) {
    const DeepLinkState two{DeepLinkSettings{{"first", "second"}}, "Kestrona"};
    ASSERT_FALSE(register_all_schemes(two).has_value());
    EXPECT_EQ(testing::read_file(handler_path()).find("second"), std::string::npos);
}

// A program that cannot start gives an error, not the answer "not registered".
TEST_F(MissingPrograms, TheQueryFailsWithTheStartError) {
    const auto registered = is_scheme_registered("kestrona");
    ASSERT_FALSE(registered.has_value());
    EXPECT_NE(registered.error().message.find("xdg-mime"), std::string::npos) << registered.error().message;
}

}  // namespace
}  // namespace kestrona::deep_link
