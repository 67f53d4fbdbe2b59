// Frames inside a bridged page get none of the bridge's globals, and whatever a frame posts to
// the "ipc" message handler itself never reaches a callback of the page or a plug-in: it cannot
// present the invoke key, which lives only inside the top frame's transport script.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/bridge/shared_fixture.h"
#include "tests/bridge/stderr_capture.h"

namespace kestrona::bridgetest {
namespace {

using nlohmann::json;

// A srcdoc frame and an about:blank frame, both of the page's own origin, so the top frame can
// look into them and run code in their realm.
constexpr std::string_view kFramedPage = R"HTML(<!doctype html><html><head><title>framed</title></head><body>
<iframe id="srcdoc" srcdoc="<!doctype html><p>inner</p>"></iframe>
<iframe id="blank" src="about:blank"></iframe>
</body></html>)HTML";

class BridgeFrameTest : public SharedBridgeTest {};

TEST_F(BridgeFrameTest, FramesHaveNoBridgeGlobals) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kFramedPage));

    const auto result = page.run(R"JS(
const globals = ['__BRIDGE_INTERNALS__', '__BRIDGE__', 'isBridge', 'ipc', '__BRIDGE_EVENT_PLUGIN_INTERNALS__'];
const seen = (w) => Object.fromEntries(globals.map((name) => [name, typeof w[name]]));
return {top: seen(window), srcdoc: seen(document.getElementById('srcdoc').contentWindow),
        blank: seen(document.getElementById('blank').contentWindow)};
)JS");
    ASSERT_TRUE(result.has_value()) << result.error();
    const json none = {{"__BRIDGE_INTERNALS__", "undefined"}, {"__BRIDGE__", "undefined"}, {"isBridge", "undefined"},
                       {"ipc", "undefined"}, {"__BRIDGE_EVENT_PLUGIN_INTERNALS__", "undefined"}};
    EXPECT_EQ((*result)["srcdoc"], none);
    EXPECT_EQ((*result)["blank"], none);
    EXPECT_EQ((*result)["top"]["__BRIDGE_INTERNALS__"], "object");
    EXPECT_EQ((*result)["top"]["isBridge"], "boolean");
}

// Each frame posts a well-formed message naming live callbacks of the top frame, with a guessed
// key and with none; a request of the top frame posted afterwards is answered, the forged ones
// never are and never reach the plug-in.
TEST_F(BridgeFrameTest, MessagesPostedFromAFrameAreNeverAnswered) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kFramedPage));

    StderrCapture capture;
    const auto result = page.run(with_prelude("const key = " + json(fixture_->invoke_key()).dump() + R"JS(;
const forged = [];
const posted = {};
for (const id of ['srcdoc', 'blank']) {
  const frame = document.getElementById(id).contentWindow;
  for (const guess of ['guessed-key-guessed-', undefined]) {
    const state = {settled: false};
    const callback = I.transformCallback(() => { state.settled = true; }, true);
    const error = I.transformCallback(() => { state.settled = true; }, true);
    const message = {cmd: 'plugin:window|minimize', callback, error, payload: {marker: 'forged'},
                     options: {customProtocolIpcBlocked: true}};
    if (guess !== undefined) message.__BRIDGE_INVOKE_KEY__ = guess;
    // Run in the frame's own realm: its window.webkit, its JSON.
    posted[id] = frame.Function('body', 'window.webkit.messageHandlers.ipc.postMessage(body); return true;')(
      JSON.stringify(message));
    forged.push(state);
  }
}
const right = await post('plugin:window|minimize', {marker: 'right'}, key, true).answer;
return {posted, right: right.ok, settled: forged.map((state) => state.settled)};
)JS"));
    const std::string captured = capture.finish();
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ((*result)["posted"], (json{{"srcdoc", true}, {"blank", true}}));
    EXPECT_EQ((*result)["right"], true);
    EXPECT_EQ((*result)["settled"], (json{false, false, false, false}));

    const auto calls = shared_bridge().calls.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front().args, (json{{"marker", "right"}}));
    // The two guessed keys were reported; the messages without a key were malformed.
    const auto lines = lines_of(captured);
    EXPECT_EQ(lines.size(), 2u) << captured;
    for (const auto& line : lines) EXPECT_EQ(line.find(fixture_->invoke_key()), std::string::npos);
}

}  // namespace
}  // namespace kestrona::bridgetest
