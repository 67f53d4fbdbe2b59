// What a finished download's notification offers: "Open" and "Show in Files" reach the file the
// shell announced, and nothing else. (How the file manager is asked, and the folder opened where
// there is none, is the opener commands' reveal, tested with them.)
#include "src/downloads/download_actions.h"
#include "tests/support/recording_desktop.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrona::downloads {
namespace {

// Runs the notification actions without a desktop: a recording notifier keeps what would be shown,
// and the installed actions get callbacks that append paths to this record. A test announces
// downloads first, then reads the kept notifications or activates an action with a number and
// looks at which path arrived. Finished downloads are numbered from 0 in the order they were
// announced, and that number is the link between a button and its file.
struct Recorded {
    std::vector<std::string> opened;
    std::vector<std::string> shown;
};

class DownloadActions : public ::testing::Test {
protected:
    void SetUp() override {
        announcements_ = std::make_shared<DownloadAnnouncements>(notifier_);
        actions_ = g_simple_action_group_new();
        // The actions share the announcements object the tests announce through, which is how a
        // number can be turned back into a path. The callbacks capture the fixture, so they may
        // run only while it lives.
        install_download_actions(G_ACTION_MAP(actions_), announcements_,
                                 {.open = [this](const std::string& path) { recorded_.opened.push_back(path); },
                                  .show = [this](const std::string& path) { recorded_.shown.push_back(path); }});
    }
    void TearDown() override { g_object_unref(actions_); }

    // The target may be a fresh floating variant, since activating the action sinks it. Activation
    // runs the handler before it returns, so the tests look at recorded_ straight away without a
    // main loop.
    void activate(const char* action, GVariant* target) {
        g_action_group_activate_action(G_ACTION_GROUP(actions_), action, target);
    }

    std::vector<std::string> notification_ids() const {
        std::vector<std::string> ids;
        for (const auto& shown : notifier_->shown) ids.push_back(shown.id);
        return ids;
    }

    std::shared_ptr<testsupport::RecordingNotifier> notifier_ = std::make_shared<testsupport::RecordingNotifier>();
    Recorded recorded_;
    std::shared_ptr<DownloadAnnouncements> announcements_;
    GSimpleActionGroup* actions_ = nullptr;
};

TEST_F(DownloadActions, EachAnnouncementIsANotificationOfItsOwn) {
    announcements_->finished("/home/u/Downloads/report.pdf");
    announcements_->finished("/home/u/Downloads/report (1).pdf");
    announcements_->failed("notes.txt", "the connection was closed");
    // Failures have a count of their own: the first one is number 0 although two downloads
    // finished before it.
    const std::vector<std::string> ids{"download-0", "download-1", "download-failed-0"};
    EXPECT_EQ(notification_ids(), ids);
}

// The buttons and the click of a finished download's notification carry its number, which the
// actions below turn into the file; a failed download's offers nothing to open.
TEST_F(DownloadActions, AFinishedDownloadsButtonsNameItsNumber) {
    announcements_->finished("/home/u/Downloads/report.pdf");
    announcements_->finished("/home/u/Downloads/notes.txt");
    announcements_->failed("notes.txt", "the connection was closed");
    ASSERT_EQ(notifier_->shown.size(), 3U);
    const auto& second = notifier_->shown[1];
    EXPECT_EQ(second.body, "notes.txt");
    EXPECT_EQ(second.category, "transfer.complete");
    using notifications::NotificationAction;
    // A notification names an application's action with the app. prefix, while the group in the
    // fixture is activated by the bare name. The target is 1 because notes.txt was the second
    // download to finish.
    const NotificationAction open{.name = std::string("app.") + open_action, .target = std::uint32_t{1}};
    const NotificationAction show{.name = std::string("app.") + show_action, .target = std::uint32_t{1}};
    ASSERT_EQ(second.buttons.size(), 2U);
    EXPECT_EQ(second.buttons[0].action, open);
    EXPECT_EQ(second.buttons[1].action, show);
    // Clicking the notification itself shows the file in its folder and does not open it.
    EXPECT_EQ(second.click, show);
    const auto& failed = notifier_->shown[2];
    EXPECT_EQ(failed.category, "transfer.error");
    EXPECT_EQ(failed.body, "notes.txt: the connection was closed");
    EXPECT_FALSE(failed.click.has_value());
    EXPECT_TRUE(failed.buttons.empty());
}

TEST_F(DownloadActions, OpenAndShowReachTheAnnouncedFile) {
    announcements_->finished("/home/u/Downloads/report.pdf");
    announcements_->finished("/home/u/Downloads/report (1).pdf");
    // Open gets 1 and show gets 0, so swapped files or swapped callbacks would both be noticed.
    activate(open_action, g_variant_new_uint32(1));
    activate(show_action, g_variant_new_uint32(0));
    EXPECT_EQ(recorded_.opened, std::vector<std::string>{"/home/u/Downloads/report (1).pdf"});
    EXPECT_EQ(recorded_.shown, std::vector<std::string>{"/home/u/Downloads/report.pdf"});
}

TEST_F(DownloadActions, ANumberNoDownloadHadDoesNothing) {
    announcements_->finished("/home/u/Downloads/report.pdf");
    activate(open_action, g_variant_new_uint32(1));
    // This number is above the signed 32-bit range, so a lookup that narrowed it to int would see
    // a negative index.
    activate(show_action, g_variant_new_uint32(4000000000U));
    EXPECT_TRUE(recorded_.opened.empty());
    EXPECT_TRUE(recorded_.shown.empty());
}

}  // namespace
}  // namespace kestrona::downloads
