/*
 * Checks the path functions purely as text: inputs and results are strings, and the sample paths
 * need not exist on disk. join and resolve give normalised results, whereas dirname cuts the text
 * without tidying it. Functions that may have no answer return an error message in place of a
 * value.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/commands/path/posix_path.h"

namespace kestrona::commands::posix_path {
namespace {

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(PosixPath, NormalizeFoldsDotsAndSeparators) {
    // A `..` removes the component before it. With none left, a relative path keeps it, so a/../..
    // becomes `..`, while an absolute path drops it, so /../a becomes /a. A path that cancels out
    // entirely becomes `.` rather than empty.
    const std::vector<TextCase> cases{
        {"", "."},
        {".", "."},
        {"/", "/"},
        {"//a//b/", "/a/b"},
        {"/a/./b/../c", "/a/c"},
        {"/../a", "/a"},
        {"a/../..", ".."},
        {"../a/./b/..", "../a"},
        {"a/b/../../", "."},
        {"a/./b", "a/b"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(normalize(input), expected) << input;
}

TEST(PosixPath, JoinStartsOverAtAbsolutePartsAndNormalises) {
    struct Case {
        std::vector<std::string> parts;
        std::string expected;
    };
    // Empty parts are skipped and add no separator. An absolute part throws away everything before
    // it, so /a, /etc, x gives /etc/x.
    const std::vector<Case> cases{
        {{}, "."},
        {{"", ""}, "."},
        {{"a", "b", "c.txt"}, "a/b/c.txt"},
        {{"/a/", "b/"}, "/a/b"},
        {{"/a", "/etc", "x"}, "/etc/x"},
        {{"a", "..", "..", "b"}, "../b"},
        {{"/a", "", "b"}, "/a/b"},
    };
    for (const auto& [parts, expected] : cases) EXPECT_EQ(join(parts), expected);
}

TEST(PosixPath, ResolveIsAlwaysAbsolute) {
    // The parts are applied to the base in turn: /work/a, then b, then ../c, which cancels b and
    // leaves /work/a/c.
    const std::vector<std::string> relative{"b", "../c"};
    EXPECT_EQ(resolve("/work/a", relative), "/work/a/c");
    const std::vector<std::string> absolute{"x", "/etc", "hosts"};
    EXPECT_EQ(resolve("/work", absolute), "/etc/hosts");
    EXPECT_EQ(resolve("/work", {}), "/work");
}

TEST(PosixPath, BasenameIsTheLastComponent) {
    EXPECT_EQ(basename("/a/b.txt").value(), "b.txt");
    EXPECT_EQ(basename("/a/b/").value(), "b");
    EXPECT_EQ(basename("a/b/.").value(), "b");
    EXPECT_EQ(basename("b").value(), "b");
    EXPECT_EQ(basename("/a/b.txt", ".txt").value(), "b");
    EXPECT_EQ(basename("/a/.txt", ".txt").value(), ".txt") << "a suffix that is the whole name stays";
    EXPECT_EQ(basename("/a/b.txt", ".md").value(), "b.txt");
    // A trailing slash or dot is skipped when looking for the name, but a final `..` is not a
    // name, so a/.. fails just as the root does.
    for (const std::string path : {"", "/", "a/..", "///"}) {
        EXPECT_EQ(basename(path).error(), "path has no file name") << path;
    }
}

TEST(PosixPath, DirnameIsEverythingBeforeTheLastComponent) {
    // Repeated slashes in the part that is kept survive, as //a//b shows. A single relative name
    // has the parent `.`, but the empty path and the root have none.
    const std::vector<TextCase> cases{
        {"/a/b", "/a"}, {"/a/b/", "/a"}, {"/a", "/"}, {"a/b", "a"}, {"a", "."}, {"//a//b", "//a"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(dirname(input).value(), expected) << input;
    EXPECT_EQ(dirname("").error(), "path has no parent directory");
    EXPECT_EQ(dirname("/").error(), "path has no parent directory");
}

TEST(PosixPath, ExtnameIsTheTextAfterTheLastDot) {
    EXPECT_EQ(extname("/a/b.txt").value(), "txt");
    EXPECT_EQ(extname("archive.tar.gz").value(), "gz");
    EXPECT_EQ(extname("/a.d/b").error(), "path has no extension") << "the dot of a folder does not count";
    // A dot that begins the name marks a hidden file and does not start an extension.
    EXPECT_EQ(extname("/home/.profile").error(), "path has no extension");
    EXPECT_EQ(extname("/").error(), "path has no extension");
}

TEST(PosixPath, AbsoluteMeansALeadingSlash) {
    EXPECT_TRUE(is_absolute("/"));
    EXPECT_TRUE(is_absolute("/a/b"));
    EXPECT_FALSE(is_absolute(""));
    EXPECT_FALSE(is_absolute("a/b"));
    EXPECT_FALSE(is_absolute("./a"));
}

}  // namespace
}  // namespace kestrona::commands::posix_path
