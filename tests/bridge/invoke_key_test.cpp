// The invoke key: a request that presents a wrong key is never answered (neither callback runs,
// the page's call stays pending past later requests that succeed) and leaves one line on the
// shell's standard error that does not contain the key. A message without a key is malformed
// and only earns a console error in the page.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/bridge/shared_fixture.h"
#include "tests/bridge/stderr_capture.h"

namespace kestrona::bridgetest {
namespace {

using nlohmann::json;

constexpr const char* kWrongKey = "0123456789abcdefghij";

class BridgeInvokeKeyTest : public SharedBridgeTest {
protected:
    // The commands that reached the window stand-in, by their "marker" argument.
    static std::vector<json> markers_reached() {
        std::vector<json> markers;
        for (const auto& call : shared_bridge().calls.calls()) markers.push_back(call.args.value("marker", json()));
        return markers;
    }

    void expect_refusal_lines(const std::string& captured, std::size_t count) const {
        const auto lines = lines_of(captured);
        EXPECT_EQ(lines.size(), count) << captured;
        for (const auto& line : lines) {
            EXPECT_EQ(line.find(fixture_->invoke_key()), std::string::npos);
            EXPECT_NE(line.find("invoke key"), std::string::npos) << line;
        }
    }

};

// Hand-made messages on the post route: a wrong key and a missing key, then a message with the
// right key and an ordinary invoke, both answered; the first two stay pending.
TEST_F(BridgeInvokeKeyTest, PostedMessageWithWrongOrMissingKeyIsNeverAnswered) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kPlainPage));

    StderrCapture capture;
    const auto result = page.run(with_prelude("const key = " + json(fixture_->invoke_key()).dump() + ";\n" +
                                              "const wrong = " + json(kWrongKey).dump() + ";\n" + R"JS(
const forged = post('plugin:window|minimize', {marker: 'wrong'}, wrong, false);
const missing = post('plugin:window|minimize', {marker: 'missing'}, undefined, false);
const right = post('plugin:window|minimize', {marker: 'right'}, key, false);
const rightAnswer = await right.answer;
const invoked = await settle(I.invoke('plugin:window|minimize', {marker: 'invoke'}));
return {forged: forged.settled, missing: missing.settled, right: rightAnswer.ok, invoked: invoked.ok};
)JS"));
    const std::string captured = capture.finish();
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, (json{{"forged", false}, {"missing", false}, {"right", true}, {"invoked", true}}));
    EXPECT_EQ(markers_reached(), (std::vector<json>{"right", "invoke"}));
    // Only the wrong key is reported; the missing one is a malformed message.
    expect_refusal_lines(captured, 1);
}

// A hand-made scheme request with a wrong key: the engine request is closed without an answer,
// so the page sees a network failure and no bridge response.
TEST_F(BridgeInvokeKeyTest, SchemeRequestWithWrongKeyGetsNoAnswer) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kPlainPage));

    StderrCapture capture;
    const auto result = page.run(with_prelude("const wrong = " + json(kWrongKey).dump() + ";\n" + R"JS(
const callback = I.transformCallback(() => {}, true);
const error = I.transformCallback(() => {}, true);
const sent = await settle(fetch('ipc://localhost/' + encodeURIComponent('plugin:window|minimize'), {
  method: 'POST', body: JSON.stringify({marker: 'wrong'}),
  headers: {'Content-Type': 'application/json', 'Bridge-Callback': String(callback),
            'Bridge-Error': String(error), 'Bridge-Invoke-Key': wrong}}));
const invoked = await settle(I.invoke('plugin:window|minimize', {marker: 'invoke'}));
return {answered: sent.ok, invoked: invoked.ok};
)JS"));
    const std::string captured = capture.finish();
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, (json{{"answered", false}, {"invoked", true}}));
    EXPECT_EQ(markers_reached(), (std::vector<json>{"invoke"}));
    expect_refusal_lines(captured, 1);
}

// Without a key header the scheme request is malformed: it is answered with the parser's text
// (the page's error callback would receive it), nothing runs and nothing is logged.
TEST_F(BridgeInvokeKeyTest, SchemeRequestWithoutKeyIsAnsweredAsMalformed) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kPlainPage));

    StderrCapture capture;
    const auto result = page.run(R"JS(
const response = await fetch('ipc://localhost/' + encodeURIComponent('plugin:window|minimize'), {
  method: 'POST', body: '{}',
  headers: {'Content-Type': 'application/json', 'Bridge-Callback': '1', 'Bridge-Error': '2'}});
return {status: response.status, text: await response.text()};
)JS");
    const std::string captured = capture.finish();
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, (json{{"status", 500}, {"text", "missing Bridge-Invoke-Key header"}}));
    EXPECT_TRUE(markers_reached().empty());
    expect_refusal_lines(captured, 0);
}

// A page whose scripts carry another key (a stale or forged page): its invoke stays pending
// for good, past a later request of the same page that presents the right key. The refused
// scheme request makes the page's transport retry on the post route, where it is refused
// again, so the one call leaves two lines.
TEST_F(BridgeInvokeKeyTest, PageScriptsWithAnotherKeyGetNoAnswer) {
    PageOptions options;
    options.script_key = kWrongKey;
    TestPage page(*fixture_, options);
    ASSERT_TRUE(page.load_html(kPlainPage));

    StderrCapture capture;
    const auto result = page.run(with_prelude("const key = " + json(fixture_->invoke_key()).dump() + ";\n" + R"JS(
const state = {settled: false};
I.invoke('plugin:window|minimize', {marker: 'stale'}).then(
  () => { state.settled = true; }, () => { state.settled = true; });
// The stale call has to fail on the scheme route and be posted before the next message.
await new Promise((resolve) => {
  const original = console.warn;
  console.warn = (...args) => { console.warn = original; original(...args); resolve(); };
});
const right = post('plugin:window|minimize', {marker: 'right'}, key, true);
const answer = await right.answer;
return {stale: state.settled, right: answer.ok};
)JS"));
    const std::string captured = capture.finish();
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, (json{{"stale", false}, {"right", true}}));
    EXPECT_EQ(markers_reached(), (std::vector<json>{"right"}));
    expect_refusal_lines(captured, 2);
}

}  // namespace
}  // namespace kestrona::bridgetest
