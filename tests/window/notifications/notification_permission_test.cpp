// The notification permission: only the application host's HTTPS origin has it, and the grant
// is kept beside the window state, where a file that is not the shell's reads as no grant.
#include "src/window/notifications/notification_permission.h"
#include "src/window/notifications/notification_permission_file.h"
#include "tests/support/state_file_test.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

namespace kestrona::window::notifications {
namespace {

// The origin checks are pure string work against this host, while the file checks go through the
// disk. The PermissionFile fixture shares one path_ between its helpers and tests: put() plants
// chosen text there, write_granted stores a real grant, and read_granted judges whatever it finds.
// A test that plants nothing sees a missing file, which has to read the same as a refusal.
constexpr std::string_view host = "app.kestrona.test";

struct OriginCase {
    // May be null, as in the last row, which has to come out as not the application's origin.
    const char* page;
    bool app_origin;
};

TEST(AppOrigin, OnlyTheApplicationHostOverHttps) {
    // The port decides only when it is not the scheme's own: 443 is the default for HTTPS, so that
    // row has the same origin as no port at all, while 8443 makes another origin.
    const OriginCase cases[] = {
        {"https://app.kestrona.test/login?desktop=1", true},
        {"https://APP.kestrona.test/x#y", true},
        {"https://app.kestrona.test:443/", true},
        {"https://user@app.kestrona.test/", true},
        {"https://app.kestrona.test:8443/", false},
        {"http://app.kestrona.test/", false},
        {"http://app.kestrona.test:8080/", false},
        {"https://other.example.test/", false},
        {"https://app.kestrona.test.other.example/", false},
        {"about:blank", false},
        {"data:text/html,x", false},
        {"not an address", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_app_origin(c.page, host), c.app_origin) << (c.page ? c.page : "null");
}

TEST(AppOriginText, IsTheSerialisedOrigin) { EXPECT_EQ(app_origin(host), "https://app.kestrona.test"); }

class PermissionFile : public testsupport::StateFileTest {
protected:
    void SetUp() override { make_state_home(permission_file_name); }
    // A failed ASSERT in here leaves only put(), so the calling test still runs on to its own
    // check.
    void put(const std::string& text) {
        // g_file_set_contents creates no folders, so the parent has to exist before the write.
        g_autofree gchar* shell_folder = g_path_get_dirname(path_.c_str());
        ASSERT_EQ(g_mkdir_with_parents(shell_folder, 0700), 0);
        ASSERT_TRUE(g_file_set_contents(path_.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr));
    }
};

TEST(PermissionPath, IsBesideTheWindowState) {
    EXPECT_EQ(permission_path_beside("/home/u/.local/state/kestrona-desktop/window-state.ini"),
              "/home/u/.local/state/kestrona-desktop/notifications.ini");
}

TEST_F(PermissionFile, MissingMeansNotGranted) { EXPECT_FALSE(read_granted(path_)); }

TEST_F(PermissionFile, GrantIsWrittenPrivatelyAndReadBack) {
    ASSERT_TRUE(write_granted(path_).has_value());
    EXPECT_TRUE(read_granted(path_));
    GStatBuf status{};
    ASSERT_EQ(g_stat(path_.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries, leaving 0600: the owner reads
    // and writes, nobody else does either.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

struct DamagedCase {
    const char* name;
    std::string text;
};

TEST_F(PermissionFile, AFileThatIsNotOursReadsAsNoGrant) {
    // The last row holds a valid grant followed by a comment of 8192 letters, 8223 bytes in all,
    // so nothing but its size can turn it down.
    const DamagedCase cases[] = {
        {"false", "[notifications]\ngranted=false\n"},
        {"not a boolean", "[notifications]\ngranted=maybe\n"},
        {"another group", "[window]\ngranted=true\n"},
        {"not a key file", "granted=true\n\x01\x02"},
        {"too large", "[notifications]\ngranted=true\n#" + std::string(8192, 'x') + "\n"},
    };
    for (const auto& c : cases) {
        // Each row replaces the whole file, so no text from the row before can influence the
        // answer.
        put(c.text);
        EXPECT_FALSE(read_granted(path_)) << c.name;
    }
}

}  // namespace
}  // namespace kestrona::window::notifications
