// Removing the desktop default, only when it is exactly this executable's entry.
#include "desktop/registration/scheme_query.h"
#include "desktop/registration/scheme_registration.h"
#include "desktop/registration/scheme_unregistration.h"

#include "tests/desktop/desktop_sandbox.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::deep_link {
namespace {

using testing::DesktopSandbox;
using testing::handler_name;
using testing::read_file;
using testing::write_file;

// `before` is the defaults file as written for the case, `after` what it must hold once "kestrona"
// has been unregistered; equal texts mean that nothing may be removed.
struct UnregisterCase {
    const char* name;
    std::string before;
    std::string after;
};

class UnregisterScheme : public DesktopSandbox, public ::testing::WithParamInterface<UnregisterCase> {};

TEST_P(UnregisterScheme, RemovesOnlyTheExactEntryAndKeepsComments) {
    write_file(mimeapps_path(), GetParam().before);
    const auto removed = unregister_scheme("kestrona");
    // Success is expected in every row, also where there is nothing to remove: a default that
    // belongs to another entry is not an error.
    ASSERT_TRUE(removed.has_value()) << removed.error().message;
    // The key file writer may add a blank line after a leading comment; lines and order are kept.
    auto without_blank_lines = [](std::string text) {
        // Each pass drops one newline of the first pair and searches again from the start, so
        // longer runs shrink too: "a\n\n\nb" becomes "a\n\nb", then "a\nb".
        for (std::size_t at; (at = text.find("\n\n")) != std::string::npos;) text.erase(at, 1);
        return text;
    };
    // Both sides go through the same reduction, so only blank lines are forgiven; a lost comment
    // or a changed order still fails.
    EXPECT_EQ(without_blank_lines(read_file(mimeapps_path())), without_blank_lines(GetParam().after));
}

// Initialised before main runs, and so ready when GoogleTest builds the values below.
const std::string handler = handler_name();

// Only a value equal to the handler's file name is removed. In "ListOfFiles" the value is the
// handler followed by ";other.desktop;", so it stays whole, handler included. "OtherScheme" guards
// against matching the key by prefix, and "OtherSection" against touching the same key outside
// [Default Applications]. In "ExactEntry" the comment above the removed line must survive.
INSTANTIATE_TEST_SUITE_P(
    Defaults, UnregisterScheme,
    ::testing::Values(
        UnregisterCase{"ExactEntry",
                       "# my defaults\n[Default Applications]\n# links\nx-scheme-handler/kestrona=" + handler +
                           "\ntext/html=browser.desktop\n",
                       "# my defaults\n[Default Applications]\n# links\ntext/html=browser.desktop\n"},
        UnregisterCase{"OtherFile", "[Default Applications]\nx-scheme-handler/kestrona=other.desktop\n",
                       "[Default Applications]\nx-scheme-handler/kestrona=other.desktop\n"},
        UnregisterCase{"ListOfFiles",
                       "[Default Applications]\nx-scheme-handler/kestrona=" + handler + ";other.desktop;\n",
                       "[Default Applications]\nx-scheme-handler/kestrona=" + handler + ";other.desktop;\n"},
        UnregisterCase{"OtherScheme", "[Default Applications]\nx-scheme-handler/kestrona-beta=" + handler + "\n",
                       "[Default Applications]\nx-scheme-handler/kestrona-beta=" + handler + "\n"},
        UnregisterCase{"OtherSection",
                       "[Added Associations]\nx-scheme-handler/kestrona=" + handler + ";\n",
                       "[Added Associations]\nx-scheme-handler/kestrona=" + handler + ";\n"},
        UnregisterCase{"EmptyFile", "", ""}),
    [](const ::testing::TestParamInfo<UnregisterCase>& info) { return std::string{info.param.name}; });

using UnregisterSchemeErrors = DesktopSandbox;

// Unlike an empty file, which counts as success, a missing one is an error, and the failed call
// must not create it.
TEST_F(UnregisterSchemeErrors, AMissingDefaultsFileIsTheReadersError) {
    const auto removed = unregister_scheme("kestrona");
    ASSERT_FALSE(removed.has_value());
    EXPECT_FALSE(removed.error().message.empty());
    EXPECT_FALSE(std::filesystem::exists(mimeapps_path()));
}

TEST_F(UnregisterSchemeErrors, AMalformedDefaultsFileIsTheReadersErrorAndStaysAsItWas) {
    // A key before the first group header is not valid in a key file, so reading fails and nothing
    // may be written back.
    write_file(mimeapps_path(), "x-scheme-handler/kestrona=before-any-group\n");
    ASSERT_FALSE(unregister_scheme("kestrona").has_value());
    EXPECT_EQ(read_file(mimeapps_path()), "x-scheme-handler/kestrona=before-any-group\n");
}

using UnregisterAfterRegister = DesktopSandbox;

// Only the default goes: the entry and the desktop database still declare the scheme, so the
// desktop (and the query) can still find the handler through them.
TEST_F(UnregisterAfterRegister, RemovesTheDefaultThatRegistrationSet) {
    const DeepLinkState state{DeepLinkSettings{{"kestrona"}}, "Kestrona"};
    ASSERT_TRUE(register_scheme(state, "kestrona").has_value());
    // Makes sure that registration really wrote the default; otherwise its absence further down
    // would prove nothing.
    ASSERT_NE(read_file(mimeapps_path()).find("x-scheme-handler/kestrona=" + handler_name()), std::string::npos);
    ASSERT_TRUE(unregister_scheme("kestrona").has_value());
    // The "=" ends the key, so a longer scheme such as "kestrona-beta" would not count as a match.
    EXPECT_EQ(read_file(mimeapps_path()).find("x-scheme-handler/kestrona="), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(handler_path()));
}

}  // namespace
}  // namespace kestrona::deep_link
