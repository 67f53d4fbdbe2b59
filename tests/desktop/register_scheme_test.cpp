// Registering the handler with the real desktop programs, on a private account per test.
#include "desktop/registration/scheme_registration.h"

#include "tests/desktop/desktop_sandbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

namespace kestrona::deep_link {
namespace {

using testing::DesktopSandbox;
using testing::default_handler;
using testing::handler_name;
using testing::own_executable;
using testing::read_file;
using testing::write_file;

// The state most tests here share; a test that needs several schemes passes its own list.
DeepLinkState shell_state(std::vector<std::string> schemes = {"kestrona"}) {
    return DeepLinkState{DeepLinkSettings{std::move(schemes)}, "Kestrona"};
}

// The full text expected of a fresh entry. mime_types goes in as given, so a caller that expects a
// closing semicolon has to pass it. The executable path is only put in quotes, which matches the
// real entry as long as the path has no character that the Exec quoting escapes.
std::string first_registration(const std::string& mime_types) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Kestrona\n"
           "Exec=\"" + own_executable() + "\" %u\n"
           "Terminal=false\n"
           "MimeType=" + mime_types + "\n"
           "NoDisplay=true\n";
}

// The keyword struct is needed because a function has the same name as the type. EXPECT is used
// since ASSERT works only in functions returning void; if the call fails, the test is marked
// failed and the zeroed structure is returned.
struct stat file_status(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info;
}

using RegisterScheme = DesktopSandbox;

TEST_F(RegisterScheme, FirstRegistrationWritesTheEntryAndMakesItTheDefault) {
    const auto state = shell_state();
    ASSERT_TRUE(register_scheme(state, "kestrona").has_value());

    EXPECT_EQ(read_file(handler_path()), first_registration("x-scheme-handler/kestrona"));
    // Asks the real program, so this covers the written default as well as the lookup of the
    // entry.
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona"), handler_name() + "\n");
    // The desktop database of the applications directory knows the entry.
    EXPECT_NE(read_file(applications_dir() / "mimeinfo.cache").find("x-scheme-handler/kestrona=" + handler_name()),
              std::string::npos);
    // Matches a process umask of 022: the owner may write, group and others may only read.
    EXPECT_EQ(file_status(handler_path()).st_mode & 0777, 0644u);
}

TEST_F(RegisterScheme, WithoutProductNameTheEntryIsNamedAfterItsFile) {
    const DeepLinkState state{DeepLinkSettings{{"kestrona"}}, std::nullopt};
    ASSERT_TRUE(register_scheme(state, "kestrona").has_value());
    EXPECT_NE(read_file(handler_path()).find("\nName=" + handler_name() + "\n"), std::string::npos);
}

TEST_F(RegisterScheme, AnExistingEntryKeepsItsOtherTypesAndEntries) {
    // Differs from the wanted entry in two ways, an old Exec and a list without the new type, and
    // carries a Comment key that registration itself does not write.
    write_file(handler_path(), "[Desktop Entry]\nType=Application\nName=Kestrona\nExec=/old/path %u\n"
                               "Terminal=false\nMimeType=x-scheme-handler/other;\nNoDisplay=true\nComment=kept\n");
    ASSERT_TRUE(register_scheme(shell_state(), "kestrona").has_value());

    // Exec changes in its old position, the new type goes in front of other, and the remaining
    // lines keep their order.
    EXPECT_EQ(read_file(handler_path()),
              "[Desktop Entry]\nType=Application\nName=Kestrona\nExec=\"" + own_executable() +
                  "\" %u\nTerminal=false\nMimeType=x-scheme-handler/kestrona;x-scheme-handler/other;\n"
                  "NoDisplay=true\nComment=kept\n");
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona"), handler_name() + "\n");
}

TEST_F(RegisterScheme, AnUpToDateEntryIsNotRewritten) {
    const auto state = shell_state();
    ASSERT_TRUE(register_scheme(state, "kestrona").has_value());
    // Taken after the first registration, so that the second one finds an entry that already has
    // the right Exec and type.
    const auto before = file_status(handler_path());
    const auto content = read_file(handler_path());

    ASSERT_TRUE(register_scheme(state, "kestrona").has_value());
    const auto after = file_status(handler_path());
    // A replacement would be a new file: another inode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    // The times complement the inode check: a rewrite in place would keep the inode but move the
    // modification time. Nanoseconds are compared too, since both registrations may fall within
    // the same second.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(read_file(handler_path()), content);
}

TEST_F(RegisterScheme, CommentsSurviveAMerge) {
    // The type is already listed, so the old Exec alone causes the rewrite that the comments have
    // to survive.
    write_file(handler_path(), "# Managed by Kestrona\n[Desktop Entry]\n# which program\nExec=/old %u\n"
                               "MimeType=x-scheme-handler/kestrona;\n");
    ASSERT_TRUE(register_scheme(shell_state(), "kestrona").has_value());
    // The loop below removes one newline of each adjacent pair until no pair is left, so the
    // comparison does not depend on where blank lines were placed.
    std::string merged = read_file(handler_path());
    // The key file writer may set a blank line after the leading comment.
    for (std::size_t at; (at = merged.find("\n\n")) != std::string::npos;) merged.erase(at, 1);
    EXPECT_EQ(merged, "# Managed by Kestrona\n[Desktop Entry]\n# which program\nExec=\"" + own_executable() +
                          "\" %u\nMimeType=x-scheme-handler/kestrona;\n");
}

// A valid key file without the [Desktop Entry] group counts as someone else's: it is not touched,
// and registration still succeeds and goes on to the desktop programs.
TEST_F(RegisterScheme, AFileWithoutDesktopEntryIsLeftAloneButTheDefaultIsStillSet) {
    const std::string foreign = "[Something]\nKey=value\n";
    write_file(handler_path(), foreign);
    const auto before = file_status(handler_path());
    ASSERT_TRUE(register_scheme(shell_state(), "kestrona").has_value());
    EXPECT_EQ(read_file(handler_path()), foreign);
    EXPECT_EQ(file_status(handler_path()).st_ino, before.st_ino);
    // Both programs ran: "xdg-mime" wrote the default even though it cannot use the entry.
    EXPECT_NE(read_file(mimeapps_path()).find("x-scheme-handler/kestrona=" + handler_name()), std::string::npos);
}

// Contrast with the file above: text that does not parse as a key file cannot be merged, so the
// whole file is overwritten with a first registration.
TEST_F(RegisterScheme, AnUnreadableFileIsReplacedByANewEntry) {
    write_file(handler_path(), "not a key file\n");
    ASSERT_TRUE(register_scheme(shell_state(), "kestrona").has_value());
    EXPECT_EQ(read_file(handler_path()), first_registration("x-scheme-handler/kestrona"));
}

TEST_F(RegisterScheme, AppImageNamesTheProgramToStart) {
    // SetUp unsets this variable, so in the other tests Exec names the test program itself. When
    // set, its value takes the place of that path and is quoted in the same way.
    set_env("APPIMAGE", "/opt/Kestrona.AppImage");
    ASSERT_TRUE(register_scheme(shell_state(), "kestrona").has_value());
    EXPECT_NE(read_file(handler_path()).find("\nExec=\"/opt/Kestrona.AppImage\" %u\n"), std::string::npos);
}

// A relative XDG_DATA_HOME is ignored in favour of .local/share under HOME. HOME points into the
// sandbox, so the fallback stays inside the test's own tree.
TEST_F(RegisterScheme, ARelativeDataHomeFallsBackToTheHomeDirectory) {
    set_env("XDG_DATA_HOME", "relative/data");
    ASSERT_TRUE(register_scheme(shell_state(), "kestrona").has_value());
    EXPECT_EQ(read_file(home() / ".local/share/applications" / handler_name()),
              first_registration("x-scheme-handler/kestrona"));
}

// The applications directory cannot be created below a plain file, so registration has to return
// an error with a message.
TEST_F(RegisterScheme, ADataHomeThatIsAFileIsAnError) {
    write_file(root() / "plain-file", "x");
    set_env("XDG_DATA_HOME", (root() / "plain-file").string());
    const auto registered = register_scheme(shell_state(), "kestrona");
    ASSERT_FALSE(registered.has_value());
    EXPECT_FALSE(registered.error().message.empty());
}

// Schemes are registered one after the other, each merge putting its type in front, so the list
// ends up in reverse order: kestrona is written first and kestrona-beta then goes before it. No
// semicolon closes the list because the first registration wrote none. kestrona being a prefix of
// kestrona-beta must not make the second type look present.
TEST_F(RegisterScheme, AllSchemesAccumulateInTheOneEntry) {
    const auto state = shell_state({"kestrona", "kestrona-beta"});
    ASSERT_TRUE(register_all_schemes(state).has_value());
    EXPECT_EQ(read_file(handler_path()), first_registration("x-scheme-handler/kestrona-beta;x-scheme-handler/kestrona"));
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona"), handler_name() + "\n");
    EXPECT_EQ(default_handler("x-scheme-handler/kestrona-beta"), handler_name() + "\n");
}

// Having no settings counts as success with nothing to do, so no entry file appears.
TEST_F(RegisterScheme, AllSchemesWithoutSettingsDoesNothing) {
    const DeepLinkState state{std::nullopt, "Kestrona"};
    ASSERT_TRUE(register_all_schemes(state).has_value());
    EXPECT_FALSE(std::filesystem::exists(handler_path()));
}

}  // namespace
}  // namespace kestrona::deep_link
