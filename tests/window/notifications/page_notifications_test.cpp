// The page's notifications on a real page, shown through a recording notifier: what reaches the
// desktop, what a tag replaces, what the page's close() and leaving the page take away, what the
// page hears when the desktop turns one down, and what a click does.
#include "src/window/notifications/page_notifications.h"
#include "tests/support/engine_page.h"
#include "tests/support/main_loop.h"
#include "tests/support/recording_desktop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrona::window::notifications {
namespace {

using testsupport::wait_until;

// Scripts run in a real WebKit page make notifications, which arrive at notifier_ instead of a
// desktop, and clicks are played back by activating the action in actions_. What the page hears
// comes back through its title, where the handlers in page_html append a word per event. Page and
// test run in separate processes, so the tests wait for an effect to arrive before they check what
// follows from it. This address is both the origin granted permission and the base address of the
// loaded page, and the two have to agree.
constexpr const char* app_page = "https://app.kestrona.test/";
// Each notification the page makes is kept, and whatever happens to it lands in the title.
constexpr const char* page_html = R"(<!doctype html><title>ready</title><script>
window.made = {};
window.notify = (name, options) => {
  const n = new Notification(name, options);
  n.onclick = () => { document.title += ` clicked:${name}`; };
  n.onclose = () => { document.title += ` closed:${name}`; };
  window.made[name] = n;
};
</script>)";

class PageNotificationsOnAPage : public ::testing::Test {
protected:
    void SetUp() override {
        context_ = webkit_web_context_new();
        WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(app_page);
        GList* allowed = g_list_append(nullptr, origin);
        // Grants the origin before the page exists, so that a script's new Notification needs no
        // question to a person first.
        webkit_web_context_initialize_notification_permissions(context_, allowed, nullptr);
        // g_list_free releases only the list's links, so the origin still needs its own unref
        // below.
        g_list_free(allowed);
        webkit_security_origin_unref(origin);
        content_ = webkit_user_content_manager_new();
        actions_ = g_simple_action_group_new();
        page_ = std::make_unique<testsupport::EnginePage>(context_, content_, 400, 300);
        // The callback captures the fixture and merely counts, so raised_ has to outlive the view
        // that may call it.
        show_page_notifications(page_->view(), {.notifier = notifier_,
                                                .actions = G_ACTION_MAP(actions_),
                                                .raise_window = [this] { ++raised_; }});
        page_->show();
        ASSERT_TRUE(page_->load_html(page_html, app_page));
    }
    void TearDown() override {
        // The view goes first, while the action group and the context it was set up with are still
        // alive. Where a test has already reset page_, this does nothing.
        page_.reset();
        g_object_unref(actions_);
        g_object_unref(content_);
        g_object_unref(context_);
    }

    void run(const std::string& script) { ASSERT_TRUE(page_->run(script)) << script; }

    // Waits for at least this many, so it can't prove that no further one was shown. The list
    // counts every showing, including one that replaced another.
    bool shown(std::size_t count) {
        return static_cast<bool>(wait_until("the notifier to have shown " + std::to_string(count),
                                            [&] { return notifier_->shown.size() >= count; }));
    }

    std::string title() const {
        // WebKit gives null as long as the page has no title, and a std::string can't be built
        // from null.
        const char* title = webkit_web_view_get_title(page_->view());
        return title ? title : "";
    }

    // The handlers only append to the title, so a word once written stays findable until another
    // page is loaded.
    bool title_holds(const std::string& part) {
        return static_cast<bool>(wait_until("the title to hold " + part,
                                            [&] { return title().find(part) != std::string::npos; }));
    }

    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    GSimpleActionGroup* actions_ = nullptr;
    std::shared_ptr<testsupport::RecordingNotifier> notifier_ = std::make_shared<testsupport::RecordingNotifier>();
    int raised_ = 0;
    std::unique_ptr<testsupport::EnginePage> page_;
};

TEST_F(PageNotificationsOnAPage, EachGoesToTheDesktopWithItsTextsAndItsClick) {
    run("notify('a', {body: 'Ana wrote', tag: 'chat'}); notify('b', {body: 'untagged'});");
    ASSERT_TRUE(shown(2));
    const auto& first = notifier_->shown[0];
    EXPECT_EQ(first.id, "page-tag-chat");
    EXPECT_EQ(first.title, "a");
    EXPECT_EQ(first.body, "Ana wrote");
    ASSERT_TRUE(first.click.has_value());
    EXPECT_EQ(first.click->name, std::string("app.") + click_action_name);
    // The target carries the notification's own id, which is how a click later finds the one it
    // belongs to; the click test passes the same form of id back.
    EXPECT_EQ(first.click->target, decltype(first.click->target){"page-tag-chat"});
    EXPECT_FALSE(first.click_label.empty());
    EXPECT_NE(notifier_->shown[1].id, first.id);
    EXPECT_TRUE(g_action_group_has_action(G_ACTION_GROUP(actions_), click_action_name));
}

TEST_F(PageNotificationsOnAPage, TheSameTagReplacesUntaggedOnesAreEachTheirOwn) {
    run("notify('a', {tag: 't'}); notify('b', {tag: 't'}); notify('c', {}); notify('d', {});");
    ASSERT_TRUE(shown(4));
    EXPECT_EQ(notifier_->shown[0].id, notifier_->shown[1].id);
    EXPECT_NE(notifier_->shown[2].id, notifier_->shown[3].id);
    // Four were shown, but the two tagged 't' share an id and take one place, so with 'c' and 'd'
    // three remain.
    EXPECT_EQ(notifier_->on_desktop.size(), 3U);
}

TEST_F(PageNotificationsOnAPage, ThePagesCloseAndLeavingThePageTakeThemAway) {
    run("notify('a', {tag: 'one'}); notify('b', {tag: 'two'}); notify('c', {tag: 'three'});");
    ASSERT_TRUE(shown(3));
    run("window.made.a.close();");
    // close() runs in the page's process, so the withdrawal may come after run() has returned.
    ASSERT_TRUE(wait_until("a closed notification to be withdrawn", [&] { return !notifier_->withdrawn.empty(); }));
    EXPECT_EQ(notifier_->withdrawn, std::vector<std::string>{"page-tag-one"});

    ASSERT_TRUE(page_->load_html("<title>next</title>", app_page));
    EXPECT_TRUE(notifier_->on_desktop.empty());
    // One was withdrawn by close() and two by leaving the page. A fourth entry would mean the
    // closed one was withdrawn again.
    EXPECT_EQ(notifier_->withdrawn.size(), 3U);
}

TEST_F(PageNotificationsOnAPage, OneTheDesktopTurnsDownIsClosedForThePage) {
    // Refused at the moment of showing; the second half covers one that was accepted first and
    // lost afterwards. The page has to hear of a close either way.
    notifier_->refusal = "the session bus has no notification service";
    run("notify('a', {tag: 'now'});");
    EXPECT_TRUE(title_holds("closed:a"));

    notifier_->refusal.reset();
    run("notify('b', {tag: 'later'});");
    ASSERT_TRUE(shown(1));
    ASSERT_TRUE(notifier_->lose("page-tag-later"));
    EXPECT_TRUE(title_holds("closed:b"));
}

TEST_F(PageNotificationsOnAPage, AClickBringsTheWindowToTheFrontAndReachesThePage) {
    run("notify('a', {tag: 'x'});");
    ASSERT_TRUE(shown(1));
    // The group knows the action by its bare name; the "app." prefix belongs only to the name put
    // on the notification. The new variant is floating and the call consumes it, so nothing is
    // left to release.
    g_action_group_activate_action(G_ACTION_GROUP(actions_), click_action_name, g_variant_new_string("page-tag-x"));
    EXPECT_TRUE(title_holds("clicked:a"));
    EXPECT_EQ(raised_, 1);

    // One the page has closed since still brings the window, and reaches nothing.
    run("window.made.a.close();");
    // Without this wait the second click could arrive while the notification was still open, and
    // would test the first case again.
    ASSERT_TRUE(wait_until("the closed notification to be withdrawn", [&] { return !notifier_->withdrawn.empty(); }));
    g_action_group_activate_action(G_ACTION_GROUP(actions_), click_action_name, g_variant_new_string("page-tag-x"));
    EXPECT_EQ(raised_, 2);
}

TEST_F(PageNotificationsOnAPage, TheClickActionLeavesWithTheView) {
    page_.reset();
    // actions_ is held by the fixture and outlives the view, so the action can only be gone
    // because the view's end removed it.
    EXPECT_FALSE(g_action_group_has_action(G_ACTION_GROUP(actions_), click_action_name));
}

}  // namespace
}  // namespace kestrona::window::notifications
