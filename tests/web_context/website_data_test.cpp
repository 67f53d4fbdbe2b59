// The shell's website data store: where it lives, and that sign-in cookies are kept private.
#include "src/web_context/website_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"

namespace kestrona::web_context {
namespace {

namespace fs = std::filesystem;

// Returns the permission bits together with set-user-ID, set-group-ID and sticky; the mask strips
// the file type. stat follows symbolic links, so a link would report its target's mode. If stat
// fails, the test is marked failed and the zeroed struct yields 0, which equals none of the modes
// expected below.
mode_t mode_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

// Reads the file byte for byte, with no newline translation. A file that cannot be opened reads as
// an empty string, so a comparison with known text also catches a missing file.
std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A scratch folder, removed with everything in it.
class Scratch {
public:
    // Only joins the names and creates nothing on disk, so a test decides for itself which folders
    // exist before the store is prepared.
    [[nodiscard]] std::string path(std::string_view relative) const {
        return folder_.path().string() + "/" + std::string{relative};
    }

private:
    testsupport::TemporaryFolder folder_;
};

TEST(WebsiteDataLocation, IsNamedAfterThePackageUnderTheDataAndCacheFolders) {
    const WebsiteDataLocation expected{.data_directory = "/home/u/.local/share/kestrona-desktop",
                                       .cache_directory = "/home/u/.cache/kestrona-desktop",
                                       .cookie_file = "/home/u/.local/share/kestrona-desktop/cookies.sqlite"};
    EXPECT_EQ(website_data_location("/home/u/.local/share", "/home/u/.cache"), expected);
    // A trailing slash on a base folder must not produce a double slash: the result equals the one
    // without it, field by field.
    EXPECT_EQ(website_data_location("/home/u/.local/share/", "/home/u/.cache/"), expected);
}

TEST(WebsiteDataLocation, FollowsAbsoluteXdgFoldersAndFallsBackToTheHomeFolder) {
    struct Case {
        std::optional<std::string> data_home, cache_home;
        std::string data_directory, cache_directory;
    };
    // Each row gives the two XDG values and the folders expected from them. The last row covers
    // the values that are set but unusable: "data" is relative and the cache value is empty, so
    // both fall back to folders under HOME.
    const Case cases[] = {
        {"/xdg/data", "/xdg/cache", "/xdg/data/kestrona-desktop", "/xdg/cache/kestrona-desktop"},
        {std::nullopt, std::nullopt, "/home/u/.local/share/kestrona-desktop", "/home/u/.cache/kestrona-desktop"},
        // Relative and empty values are not base folders; the defaults apply.
        {"data", "", "/home/u/.local/share/kestrona-desktop", "/home/u/.cache/kestrona-desktop"},
    };
    testsupport::ScopedEnvironment environment;
    // HOME is fixed so that the fallback rows do not depend on the user who runs the tests.
    environment.set("HOME", "/home/u");
    for (const auto& c : cases) {
        // Both variables are set again for every row, including the rows without a value, so
        // nothing carries over from the row before.
        environment.set("XDG_DATA_HOME", c.data_home);
        environment.set("XDG_CACHE_HOME", c.cache_home);
        const auto location = user_website_data_location();
        ASSERT_TRUE(location.has_value()) << location.error();
        EXPECT_EQ(location->data_directory, c.data_directory);
        EXPECT_EQ(location->cache_directory, c.cache_directory);
        // The cookie file belongs to the data folder, not to the cache folder.
        EXPECT_EQ(location->cookie_file, c.data_directory + "/cookies.sqlite");
    }
}

TEST(PrepareWebsiteData, CreatesPrivateFoldersAndAnEmptyPrivateCookieFileWhateverTheUmask) {
    const Scratch scratch;
    // Neither "new" nor the folders below it exist yet, so preparing the store has to create
    // several levels: "new/data" and then the package's folder inside it.
    const auto location = website_data_location(scratch.path("new/data"), scratch.path("new/cache"));
    // With a mask of 0 the system removes no permission bits, so the private modes checked below
    // must come from the code under test. The mask belongs to the whole process and is put back
    // before the first assertion, since a failing ASSERT returns from the test at once and would
    // leave it at 0 for later tests.
    const mode_t old_umask = umask(0);
    const auto prepared = prepare_website_data(location);
    umask(old_umask);

    ASSERT_TRUE(prepared.has_value()) << prepared.error();
    EXPECT_EQ(mode_of(location.data_directory), 0700u);
    EXPECT_EQ(mode_of(location.cache_directory), 0700u);
    EXPECT_EQ(mode_of(location.cookie_file), 0600u);
    // The missing base folders are private as well.
    EXPECT_EQ(mode_of(scratch.path("new/data")), 0700u);
    EXPECT_EQ(fs::file_size(location.cookie_file), 0u);
}

TEST(PrepareWebsiteData, TightensAnExistingStoreAndKeepsItsCookies) {
    const Scratch scratch;
    const auto location = website_data_location(scratch.path("data"), scratch.path("cache"));
    fs::create_directories(location.data_directory);
    fs::create_directories(location.cache_directory);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // mode is changed and the store is prepared.
    std::ofstream(location.cookie_file) << "cookies from the last run";
    // The loose modes are set explicitly because those given at creation depend on the umask of
    // whoever runs the tests.
    chmod(location.data_directory.c_str(), 0755);
    chmod(location.cache_directory.c_str(), 0777);
    chmod(location.cookie_file.c_str(), 0644);

    // The first run finds loose modes and tightens them; the second finds a store that is already
    // private. Both must succeed and leave the cookie bytes as they were.
    for (int run = 0; run < 2; ++run) {
        const auto prepared = prepare_website_data(location);
        ASSERT_TRUE(prepared.has_value()) << prepared.error();
        EXPECT_EQ(mode_of(location.data_directory), 0700u);
        EXPECT_EQ(mode_of(location.cache_directory), 0700u);
        EXPECT_EQ(mode_of(location.cookie_file), 0600u);
        EXPECT_EQ(read(location.cookie_file), "cookies from the last run");
    }
}

TEST(PrepareWebsiteData, RefusesWrongKindsOfFileAtItsPaths) {
    const Scratch scratch;
    const auto location = website_data_location(scratch.path("data"), scratch.path("cache"));

    // This also creates the data folder, as the parent, so the only thing wrong here is the kind
    // of file at the cookie path.
    fs::create_directories(location.cookie_file);  // a folder where the cookie file belongs
    auto prepared = prepare_website_data(location);
    ASSERT_FALSE(prepared.has_value());
    // The error has to name the offending path, so that the message tells which file is in the
    // way.
    EXPECT_NE(prepared.error().find(location.cookie_file), std::string::npos) << prepared.error();

    // The data folder goes, along with the folder inside it, so that a plain file can take its
    // name.
    fs::remove_all(location.data_directory);
    std::ofstream(location.data_directory) << "";  // a file where the data folder belongs
    prepared = prepare_website_data(location);
    ASSERT_FALSE(prepared.has_value());
    EXPECT_NE(prepared.error().find(location.data_directory), std::string::npos) << prepared.error();
}

// A symbolic link where the cookie file belongs is refused, not followed: the engine would
// write sign-in cookies wherever it points, and the file there keeps its bytes and its mode.
TEST(PrepareWebsiteData, RefusesASymbolicLinkAsTheCookieFile) {
    const Scratch scratch;
    const auto location = website_data_location(scratch.path("data"), scratch.path("cache"));
    // The link needs an existing parent folder, and the target gets a mode of 0644 so that a
    // change made through the link would show.
    fs::create_directories(location.data_directory);
    const std::string elsewhere = scratch.path("elsewhere");
    std::ofstream(elsewhere) << "a file of the user's";
    chmod(elsewhere.c_str(), 0644);
    fs::create_symlink(elsewhere, location.cookie_file);

    const auto prepared = prepare_website_data(location);
    ASSERT_FALSE(prepared.has_value());
    EXPECT_NE(prepared.error().find(location.cookie_file), std::string::npos) << prepared.error();
    // Had the link been followed, the target would have been tightened to 0600 like a real cookie
    // file.
    EXPECT_EQ(mode_of(elsewhere), 0644u);
    EXPECT_EQ(read(elsewhere), "a file of the user's");
}

}  // namespace
}  // namespace kestrona::web_context
