// The handler entry's text: the Exec quoting, a new entry, and the merge into an existing one.
#include "desktop/registration/handler_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::deep_link {
namespace {

// Pairs an executable path with the whole Exec value expected for it, including the closing %u
// field code.
struct ExecCase {
    const char* path;
    const char* exec;
};

class ExecValue : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecValue, QuotesThePathForTheDesktop) { EXPECT_EQ(exec_value(GetParam().path), GetParam().exec); }

// Inside the double quotes a backslash goes before a double quote, backtick, dollar sign or
// backslash, and a percent sign is doubled: /100%u becomes "/100%%u", so only the final %u remains
// a field code. Spaces, apostrophes, semicolons and ampersands need nothing beyond the quotes.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecValue,
    ::testing::Values(ExecCase{"/usr/bin/kestrona", R"("/usr/bin/kestrona" %u)"},
                      ExecCase{"/opt/Kestrona App/kestrona", R"("/opt/Kestrona App/kestrona" %u)"},
                      ExecCase{R"(/a"b)", R"("/a\"b" %u)"}, ExecCase{"/a`b", R"("/a\`b" %u)"},
                      ExecCase{"/a$HOME", R"("/a\$HOME" %u)"}, ExecCase{"/100%u", R"("/100%%u" %u)"},
                      ExecCase{R"(/a\b)", R"("/a\\b" %u)"}, ExecCase{"/it's;&", R"("/it's;&" %u)"}));

// MimeType has no closing semicolon because the value is written just as it was passed in. A list
// that a merge starts does end in one, as the merge cases below show.
TEST(NewHandlerEntry, IsTheSevenLinesOfAFirstRegistration) {
    EXPECT_EQ(new_handler_entry("Kestrona", R"("/usr/bin/kestrona" %u)", "x-scheme-handler/kestrona"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Kestrona\n"
              "Exec=\"/usr/bin/kestrona\" %u\n"
              "Terminal=false\n"
              "MimeType=x-scheme-handler/kestrona\n"
              "NoDisplay=true\n");
}

// Two layers of escaping stack up. exec_value turns the one backslash of /a\b into two, and the
// key file's string escaping doubles them again, so the entry holds four. With one layer, a reader
// that unescapes the key file first would hand the Exec parser a single backslash.
TEST(NewHandlerEntry, EscapesBackslashesOnceMoreAsKeyFileStrings) {
    const auto entry = new_handler_entry("Kestrona", exec_value(R"(/a\b)"), "x-scheme-handler/kestrona");
    EXPECT_NE(entry.find(R"(Exec="/a\\\\b" %u)" "\n"), std::string::npos) << entry;
}

// Already in quoted form, since merge_handler_entry takes the finished Exec value and not a bare
// path.
constexpr const char* exec = R"("/usr/bin/kestrona" %u)";
constexpr const char* mime = "x-scheme-handler/kestrona";

// The key file writer places blank lines around comments and groups as it sees fit; what
// matters is the lines it keeps and their order.
std::string without_blank_lines(const std::string& text) {
    // Each line is cut together with its newline, so a blank line is exactly "\n". For "a\n\nb"
    // the loop keeps "a\n", drops "\n", keeps "b" and stops there because no newline follows.
    std::string kept;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        const auto line = text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        if (line != "\n") kept += line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return kept;
}

// One existing entry text and the result of merging exec and mime into it. The name becomes part
// of the test's name, so it has to be unique and free of spaces and punctuation.
struct MergeCase {
    const char* name;
    const char* existing;
    MergeOutcome outcome;
    const char* merged;  // for `changed`
};

class MergeHandlerEntry : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeHandlerEntry, AddsOnlyWhatIsMissing) {
    const auto& c = GetParam();
    const auto merge = merge_handler_entry(c.existing, exec, mime);
    EXPECT_EQ(merge.outcome, c.outcome);
    // With the other outcomes there is no new text to compare, and merged is left empty in those
    // cases.
    if (c.outcome == MergeOutcome::changed) {
        EXPECT_EQ(without_blank_lines(merge.content), without_blank_lines(c.merged));
    }
}

// A missing type goes to the front of the list, and the list keeps its ending: "other;" gains its
// semicolon form "kestrona;other;", while a list ending in kestronax stays without one. Types
// match as whole items, so kestronax does not count as kestrona. Text that is no key file, or has
// a key before the first group, is unreadable, whereas an empty file parses and merely lacks the
// group.
INSTANTIATE_TEST_SUITE_P(
    Entries, MergeHandlerEntry,
    ::testing::Values(
        MergeCase{"UpToDate",
                  "[Desktop Entry]\nType=Application\nName=Kestrona\nExec=\"/usr/bin/kestrona\" %u\n"
                  "Terminal=false\nMimeType=x-scheme-handler/kestrona\nNoDisplay=true\n",
                  MergeOutcome::unchanged, ""},
        MergeCase{"ListedAmongOthers",
                  "[Desktop Entry]\nExec=\"/usr/bin/kestrona\" %u\n"
                  "MimeType=x-scheme-handler/a;x-scheme-handler/kestrona;x-scheme-handler/b;\n",
                  MergeOutcome::unchanged, ""},
        MergeCase{"OtherSchemeKeepsItsTrailingSemicolon",
                  "[Desktop Entry]\nType=Application\nName=Kestrona\nExec=\"/usr/bin/kestrona\" %u\n"
                  "MimeType=x-scheme-handler/other;\nNoDisplay=true\n",
                  MergeOutcome::changed,
                  "[Desktop Entry]\nType=Application\nName=Kestrona\nExec=\"/usr/bin/kestrona\" %u\n"
                  "MimeType=x-scheme-handler/kestrona;x-scheme-handler/other;\nNoDisplay=true\n"},
        MergeCase{"NoMimeTypeGetsOneEndingInASemicolon", "[Desktop Entry]\nExec=\"/usr/bin/kestrona\" %u\n",
                  MergeOutcome::changed,
                  "[Desktop Entry]\nExec=\"/usr/bin/kestrona\" %u\nMimeType=x-scheme-handler/kestrona;\n"},
        MergeCase{"PrefixOfTheTypeIsNotTheType",
                  "[Desktop Entry]\nExec=\"/usr/bin/kestrona\" %u\nMimeType=x-scheme-handler/kestronax\n",
                  MergeOutcome::changed,
                  "[Desktop Entry]\nExec=\"/usr/bin/kestrona\" %u\n"
                  "MimeType=x-scheme-handler/kestrona;x-scheme-handler/kestronax\n"},
        MergeCase{"AnotherExecutableIsReplacedInPlace",
                  "[Desktop Entry]\nExec=/old/kestrona %u\nMimeType=x-scheme-handler/kestrona;\nName=K\n",
                  MergeOutcome::changed,
                  "[Desktop Entry]\nExec=\"/usr/bin/kestrona\" %u\nMimeType=x-scheme-handler/kestrona;\nName=K\n"},
        MergeCase{"CommentsTranslationsAndOtherGroupsStay",
                  "# Written by hand\n[Desktop Entry]\n# the name\nName=Kestrona\nName[de]=Kestrona DE\n"
                  "Exec=\"/usr/bin/kestrona\" %u\n\n[Desktop Action New]\nName=New\n",
                  MergeOutcome::changed,
                  "# Written by hand\n[Desktop Entry]\n# the name\nName=Kestrona\nName[de]=Kestrona DE\n"
                  "Exec=\"/usr/bin/kestrona\" %u\nMimeType=x-scheme-handler/kestrona;\n\n"
                  "[Desktop Action New]\nName=New\n"},
        MergeCase{"NoDesktopEntryGroup", "[Something Else]\nExec=/bin/true\n", MergeOutcome::no_desktop_entry, ""},
        MergeCase{"EmptyFile", "", MergeOutcome::no_desktop_entry, ""},
        MergeCase{"NotAKeyFile", "this is not\na key file\n", MergeOutcome::unreadable, ""},
        MergeCase{"EntryBeforeAnyGroup", "Exec=/bin/true\n[Desktop Entry]\n", MergeOutcome::unreadable, ""}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string{info.param.name}; });

// The entry stores four backslashes while exec_with_backslash has two, so the merge has to compare
// after unescaping. A comparison of the raw text would report changed and rewrite the file at each
// registration.
TEST(MergeHandlerEntry, ReadsExecThroughKeyFileEscapesSoAnEscapedPathIsUpToDate) {
    const auto exec_with_backslash = exec_value(R"(/a\b)");
    const auto entry = new_handler_entry("Kestrona", exec_with_backslash, mime);
    EXPECT_EQ(merge_handler_entry(entry, exec_with_backslash, mime).outcome, MergeOutcome::unchanged);
}

}  // namespace
}  // namespace kestrona::deep_link
