// What a finished download's notification offers: "Open" and "Show in Files" reach the file the
// shell announced, and nothing else. (How the file manager is asked, and the folder opened where
// there is none, is the opener commands' reveal, tested with them.)
#include "src/downloads/download_actions.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrona::downloads {
namespace {

// What the callbacks were given, in the order of the calls.
struct Recorded {
    std::vector<std::string> notification_ids;
    std::vector<std::string> opened;
    std::vector<std::string> shown;
};

class DownloadActions : public ::testing::Test {
protected:
    // The callbacks hold a plain pointer to the fixture, which works because nothing calls them
    // after the test has ended. The announcements are shared with the installed actions, which is
    // how a number given to an action leads back to a path.
    void SetUp() override {
        announcements_ = std::make_shared<DownloadAnnouncements>(
            [this](const std::string& id, GNotification* notification) {
                // Leaves only this callback, so a missing notification also shows up as a missing
                // id.
                ASSERT_NE(notification, nullptr);
                recorded_.notification_ids.push_back(id);
            });
        actions_ = g_simple_action_group_new();
        install_download_actions(G_ACTION_MAP(actions_), announcements_,
                                 {.open = [this](const std::string& path) { recorded_.opened.push_back(path); },
                                  .show = [this](const std::string& path) { recorded_.shown.push_back(path); }});
    }
    void TearDown() override { g_object_unref(actions_); }

    // The target comes straight from a g_variant_new call and is floating, so the activation
    // consumes it and the tests do not release it.
    void activate(const char* action, GVariant* target) {
        g_action_group_activate_action(G_ACTION_GROUP(actions_), action, target);
    }

    Recorded recorded_;
    std::shared_ptr<DownloadAnnouncements> announcements_;
    GSimpleActionGroup* actions_ = nullptr;
};

// Finished and failed downloads are counted apart: the failure after two finished ones is number 0
// of its own kind. A repeated id would make one notification replace another.
TEST_F(DownloadActions, EachAnnouncementIsANotificationOfItsOwn) {
    announcements_->finished("/home/u/Downloads/report.pdf");
    announcements_->finished("/home/u/Downloads/report (1).pdf");
    announcements_->failed("notes.txt", "the connection was closed");
    const std::vector<std::string> ids{"download-0", "download-1", "download-failed-0"};
    EXPECT_EQ(recorded_.notification_ids, ids);
}

// The target is the number from the notification's id, so 1 means the second finished file. The
// actions are used in the reverse order of the announcements, which shows that the number decides
// and not the latest download.
TEST_F(DownloadActions, OpenAndShowReachTheAnnouncedFile) {
    announcements_->finished("/home/u/Downloads/report.pdf");
    announcements_->finished("/home/u/Downloads/report (1).pdf");
    activate(open_action, g_variant_new_uint32(1));
    activate(show_action, g_variant_new_uint32(0));
    EXPECT_EQ(recorded_.opened, std::vector<std::string>{"/home/u/Downloads/report (1).pdf"});
    EXPECT_EQ(recorded_.shown, std::vector<std::string>{"/home/u/Downloads/report.pdf"});
}

// With one download only 0 is in use. The value 1 is the first number past the end, and 4000000000
// does not fit a signed 32-bit integer, so a careless conversion would turn it negative.
TEST_F(DownloadActions, ANumberNoDownloadHadDoesNothing) {
    announcements_->finished("/home/u/Downloads/report.pdf");
    activate(open_action, g_variant_new_uint32(1));
    activate(show_action, g_variant_new_uint32(4000000000U));
    EXPECT_TRUE(recorded_.opened.empty());
    EXPECT_TRUE(recorded_.shown.empty());
}

}  // namespace
}  // namespace kestrona::downloads
