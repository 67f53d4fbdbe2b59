// Whether the desktop's default for a scheme is this executable's entry.
#include "desktop/registration/scheme_query.h"
#include "desktop/registration/scheme_registration.h"

#include "tests/desktop/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::deep_link {
namespace {

using testing::DesktopSandbox;
using testing::handler_name;
using testing::write_file;
using testing::write_script;

using SchemeQuery = DesktopSandbox;

TEST_F(SchemeQuery, ACleanAccountHasNoDefault) {
    const auto registered = is_scheme_registered("kestrona");
    // Having no default is an answer, not an error: the query must succeed and hold false.
    ASSERT_TRUE(registered.has_value()) << registered.error().message;
    EXPECT_FALSE(*registered);
}

TEST_F(SchemeQuery, TrueAfterRegistrationOnlyForTheRegisteredScheme) {
    const DeepLinkState state{DeepLinkSettings{{"kestrona"}}, "Kestrona"};
    ASSERT_TRUE(register_scheme(state, "kestrona").has_value());
    // Comparing the result with a bool is true only if it holds that very value, so an error fails
    // both this check and the one for false below.
    EXPECT_EQ(is_scheme_registered("kestrona"), true);
    // "kestrona" is a prefix of this scheme, so the query must not take the shorter name's default
    // for it.
    EXPECT_EQ(is_scheme_registered("kestrona-beta"), false);
}

TEST_F(SchemeQuery, FalseWhenAnotherEntryIsTheDefault) {
    // The other entry exists and declares the scheme, so the default set below names a real
    // handler rather than a missing file.
    write_file(applications_dir() / "other.desktop",
               "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %u\nMimeType=x-scheme-handler/kestrona;\n");
    write_file(mimeapps_path(), "[Default Applications]\nx-scheme-handler/kestrona=other.desktop\n");
    EXPECT_EQ(is_scheme_registered("kestrona"), false);
}

// `name` becomes the end of the test's name, so it must be unique and made of letters and digits.
struct OutputCase {
    const char* name;
    std::string output;
    bool registered;
};

class SchemeQueryOutput : public DesktopSandbox, public ::testing::WithParamInterface<OutputCase> {};

// The answer is a plain search in whatever the tool prints; its exit status does not matter.
TEST_P(SchemeQueryOutput, ContainsTheHandlerFileName) {
    // The output goes through a file rather than the script's text, so the shell never interprets
    // it and bytes such as 0xFF arrive unchanged.
    const auto bin = root() / "bin";
    write_file(bin / "output", GetParam().output);
    // The script finds the file beside itself through $0. It exits with 1 in every case, so the
    // matching rows also show that a failure status doesn't turn the answer into false.
    write_script(bin / "xdg-mime", "cat \"$(dirname \"$0\")/output\"\nexit 1\n");
    // The script's directory comes first so that it hides the real xdg-mime; the system
    // directories stay because the script needs cat and dirname.
    set_env("PATH", bin.string() + ":/usr/bin:/bin");
    EXPECT_EQ(is_scheme_registered("kestrona"), GetParam().registered);
}

// GoogleTest builds these values before any fixture is set up, so handler_name() has to work
// without the sandbox.
INSTANTIATE_TEST_SUITE_P(
    Outputs, SchemeQueryOutput,
    ::testing::Values(OutputCase{"Exact", handler_name() + "\n", true},
                      OutputCase{"PathEndingInIt", "/home/u/.local/share/applications/" + handler_name() + "\n", true},
                      OutputCase{"InsideOtherText", "x" + handler_name() + "y", true},
                      OutputCase{"Nothing", "", false}, OutputCase{"AnotherEntry", "browser.desktop\n", false},
                      OutputCase{"InvalidUtf8Around", "\xff" + handler_name() + "\xfe", true}),
    [](const ::testing::TestParamInfo<OutputCase>& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace kestrona::deep_link
