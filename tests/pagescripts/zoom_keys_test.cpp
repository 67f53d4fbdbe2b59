// The zoom-key script of web views that turn zoom keys on: Ctrl with -, =, + and 0 or with the
// wheel changes the level in steps of 0.2 within 0.2 and 10 and tells the shell each time.
#include <gtest/gtest.h>

#include <string>

#include "tests/pagescripts/page_harness.h"

namespace kestrona::pagescripts {
namespace {

TEST(ZoomKeys, CtrlKeysAndWheelStepTheLevelWithinItsBounds) {
    PageHarness page(PageSetup{.invoke_key = std::string(kTestInvokeKey), .zoom_keys = true});
    ASSERT_TRUE(page.load("<!doctype html><html><body><p>page</p></body></html>"));
    auto result = page.run(R"(
        const key = (k, ctrlKey = true) => window.dispatchEvent(new KeyboardEvent('keydown', {key: k, ctrlKey}));
        key('='); key('+'); key('-'); key('=', false);
        const wheel = new WheelEvent('wheel', {deltaY: -100, ctrlKey: true, cancelable: true});
        const wheelTaken = !window.dispatchEvent(wheel);
        key('0');
        for (let i = 0; i < 8; i++) key('-');
        for (let i = 0; i < 60; i++) key('+');
        return wheelTaken;)");
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, true) << "Ctrl with the wheel does not scroll";
    const std::size_t expected_messages = 3 + 1 + 1 + 8 + 60;
    ASSERT_TRUE(page.wait_until([&] { return page.sent_with("plugin:webview|set_webview_zoom").size() == expected_messages; }));
    std::vector<double> levels;
    for (const SentRequest& request : page.sent_with("plugin:webview|set_webview_zoom")) {
        levels.push_back(request.payload()["value"].get<double>());
    }
    // Requests may be served in any order, so compare the multiset of levels sent.
    std::ranges::sort(levels);
    EXPECT_DOUBLE_EQ(levels.front(), 0.2);
    EXPECT_DOUBLE_EQ(levels.back(), 10);
    // Sent: 1.2 1.4 1.2 (keys), 1.4 (wheel), 1 (reset), 0.8 0.6 0.4 0.2 and four times 0.2 at
    // the floor, then 0.4 ... 10 rising and eleven times 10 at the ceiling.
    EXPECT_EQ(std::ranges::count(levels, 0.2), 5);
    EXPECT_EQ(std::ranges::count(levels, 1.2), 3);
    EXPECT_EQ(std::ranges::count(levels, 1.4), 3);
    EXPECT_EQ(std::ranges::count(levels, 10.0), 12);
}

}  // namespace
}  // namespace kestrona::pagescripts
