// The notification permission: only the application host's HTTPS origin has it, and the grant
// is kept beside the window state, where a file that is not the shell's reads as no grant.
#include "src/window/notifications/notification_permission.h"
#include "src/window/notifications/notification_permission_file.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

namespace kestrona::window::notifications {
namespace {

constexpr std::string_view host = "app.kestrona.test";

// The address is a plain pointer because one row passes null, which a std::string could not hold.
struct OriginCase {
    const char* page;
    bool app_origin;
};

class AppOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(AppOrigin, OnlyTheApplicationHostOverHttps) {
    EXPECT_EQ(is_app_origin(GetParam().page, host), GetParam().app_origin) << GetParam().page;
}

// Scheme, host and port must all match: 443 is the HTTPS default and may be written out, while
// 8443 makes another origin. Upper case in the host, a user part, path, query and fragment do not
// matter. Text that is no address, or a null pointer, gives false.
INSTANTIATE_TEST_SUITE_P(
    Pages, AppOrigin,
    ::testing::Values(OriginCase{"https://app.kestrona.test/login?desktop=1", true},
                      OriginCase{"https://APP.kestrona.test/x#y", true},
                      OriginCase{"https://app.kestrona.test:443/", true},
                      OriginCase{"https://app.kestrona.test:8443/", false},
                      OriginCase{"http://app.kestrona.test/", false},
                      OriginCase{"http://app.kestrona.test:8080/", false},
                      OriginCase{"https://other.example.test/", false},
                      OriginCase{"https://app.kestrona.test.other.example/", false},
                      OriginCase{"https://user@app.kestrona.test/", true},
                      OriginCase{"about:blank", false}, OriginCase{"data:text/html,x", false},
                      OriginCase{"not an address", false}, OriginCase{"", false}, OriginCase{nullptr, false}));

TEST(AppOriginText, IsTheSerialisedOrigin) { EXPECT_EQ(app_origin(host), "https://app.kestrona.test"); }

// Gives each test a temporary folder of its own. The file's path lies in a subfolder that is not
// created here, so the write test also proves that write_granted creates it.
class PermissionFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = g_dir_make_tmp("notification-permission-XXXXXX", nullptr);
        ASSERT_NE(folder_, nullptr);
        path_ = std::string(folder_) + "/kestrona-desktop/" + std::string(permission_file_name);
    }
    void TearDown() override {
        // Goes from the inside out, because g_rmdir removes only empty folders. Tests that wrote
        // nothing have no file or subfolder, so the results of these removals are ignored.
        g_remove(path_.c_str());
        g_autofree gchar* shell_folder = g_path_get_dirname(path_.c_str());
        g_rmdir(shell_folder);
        g_rmdir(folder_);
        g_free(folder_);
    }
    // Writes the file without write_granted, so the reader meets exactly the text a case chooses.
    // An existing folder is accepted and old contents are replaced, which lets one test call this
    // repeatedly.
    void put(const std::string& text) {
        g_autofree gchar* shell_folder = g_path_get_dirname(path_.c_str());
        ASSERT_EQ(g_mkdir_with_parents(shell_folder, 0700), 0);
        ASSERT_TRUE(g_file_set_contents(path_.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr));
    }

    gchar* folder_ = nullptr;
    std::string path_;
};

TEST(PermissionPath, IsBesideTheWindowState) {
    EXPECT_EQ(permission_path_beside("/home/u/.local/state/kestrona-desktop/window-state.ini"),
              "/home/u/.local/state/kestrona-desktop/notifications.ini");
}

TEST_F(PermissionFile, MissingMeansNotGranted) { EXPECT_FALSE(read_granted(path_)); }

TEST_F(PermissionFile, GrantIsWrittenPrivatelyAndReadBack) {
    ASSERT_TRUE(write_granted(path_).has_value());
    EXPECT_TRUE(read_granted(path_));
    // st_mode also holds the file type, so the mask keeps only the permission bits; 0600 is
    // reading and writing for the owner alone.
    GStatBuf status{};
    ASSERT_EQ(g_stat(path_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

struct DamagedCase {
    const char* name;
    std::string text;
};

// Each row spoils one condition of a grant: its value, its type, its group, the file format or the
// size. The last row does begin with a valid grant, so only its length of 8223 bytes (30 + 8192 +
// 1) can turn it down.
TEST_F(PermissionFile, AFileThatIsNotOursReadsAsNoGrant) {
    const DamagedCase cases[] = {
        {"false", "[notifications]\ngranted=false\n"},
        {"not a boolean", "[notifications]\ngranted=maybe\n"},
        {"another group", "[window]\ngranted=true\n"},
        {"not a key file", "granted=true\n\x01\x02"},
        {"too large", "[notifications]\ngranted=true\n#" + std::string(8192, 'x') + "\n"},
    };
    for (const auto& c : cases) {
        put(c.text);
        EXPECT_FALSE(read_granted(path_)) << c.name;
    }
}

}  // namespace
}  // namespace kestrona::window::notifications
