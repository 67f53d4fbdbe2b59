// Files are replaced whole: when the new content cannot be written, the old file stays as it was.
#include "desktop/registration/file_replacement.h"
#include "desktop/registration/scheme_registration.h"

#include "tests/desktop/desktop_sandbox.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>

namespace kestrona::deep_link {
namespace {

using testing::DesktopSandbox;
using testing::read_file;
using testing::write_file;

using FileReplacement = DesktopSandbox;

TEST_F(FileReplacement, WritesTheContentWithUmaskedPermissions) {
    const auto path = root() / "new-file";
    const auto old_mask = umask(022);
    const auto written = replace_file_contents(path.string(), "content\n");
    umask(old_mask);
    ASSERT_TRUE(written.has_value()) << written.error().message;
    EXPECT_EQ(read_file(path), "content\n");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

// Root ignores permission bits, so the failing write comes from a name the directory cannot
// take: the temporary file beside the target is longer than a file name may be.
TEST_F(FileReplacement, AFailedWriteLeavesTheOldFile) {
    const auto path = root() / std::string(250, 'k');
    write_file(path, "old content\n");
    const auto written = replace_file_contents(path.string(), "new content\n");
    ASSERT_FALSE(written.has_value());
    EXPECT_FALSE(written.error().message.empty());
    EXPECT_EQ(read_file(path), "old content\n");
}

TEST_F(FileReplacement, AFileInsideAFileIsAnError) {
    write_file(root() / "plain", "x");
    EXPECT_FALSE(replace_file_contents((root() / "plain" / "child").string(), "y").has_value());
}

TEST_F(FileReplacement, ASymbolicLinkKeepsPointingAtTheNewContent) {
    write_file(root() / "dotfiles" / "mimeapps.list", "old\n");
    std::filesystem::create_symlink("../dotfiles/mimeapps.list", config_home() / "mimeapps.list");
    ASSERT_TRUE(replace_file_contents((config_home() / "mimeapps.list").string(), "new\n").has_value());
    EXPECT_TRUE(std::filesystem::is_symlink(config_home() / "mimeapps.list"));
    EXPECT_EQ(read_file(root() / "dotfiles" / "mimeapps.list"), "new\n");
}

// A full disk, for root too: the file size limit makes every write past a few bytes fail.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*old_handler_)(int) = nullptr;
};

TEST_F(FileReplacement, RegistrationOnAFullDiskKeepsTheOldEntryAndFails) {
    const std::string old_entry = "[Desktop Entry]\nExec=/old %u\nMimeType=x-scheme-handler/kestrona;\n";
    write_file(handler_path(), old_entry);
    const DeepLinkState state{DeepLinkSettings{{"kestrona"}}, "Kestrona"};
    RegistrationResult registered;
    {
        const FileSizeLimit full{16};
        registered = register_scheme(state, "kestrona");
    }
    ASSERT_FALSE(registered.has_value());
    EXPECT_FALSE(registered.error().message.empty());
    EXPECT_EQ(read_file(handler_path()), old_entry);
    // Nothing half-written was left behind beside it.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator{applications_dir()}) ++files;
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace kestrona::deep_link
