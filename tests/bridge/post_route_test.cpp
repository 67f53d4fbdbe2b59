// The post route: a page whose own policy forbids connections to the "ipc" scheme falls back
// to posting its requests to the "ipc" message handler and tells the shell so
// ("customProtocolIpcBlocked"); the shell then answers every value by a direct callback call.
// A request that did not report a blocked scheme route gets its JSON objects and arrays and its
// raw bytes through a channel instead (parked and fetched from 8192 JSON bytes or 1024 raw bytes
// on); numbers and strings always come as direct calls.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/bridge/shared_fixture.h"

namespace kestrona::bridgetest {
namespace {

using nlohmann::json;

constexpr std::string_view kBlockedPage =
    "<!doctype html><html><head>"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'; connect-src 'none'\">"
    "<title>blocked</title></head><body>page</body></html>";

class BridgePostRouteTest : public SharedBridgeTest {};

TEST_F(BridgePostRouteTest, BlockedSchemeRouteFallsBackAndAnswersByDirectCalls) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kBlockedPage));

    const auto result = page.run(with_prelude(R"JS(
const first = await settle(I.invoke('plugin:window|minimize', {marker: 'first'}));
const big = await settle(I.invoke('plugin:window|minimize', {replyJson: 20000, shape: 'array'}));
const bytes = await settle(I.invoke('plugin:window|minimize', {replyBytes: 2000}));
const refused = await settle(I.invoke('plugin:window|maximize', {}));
return {first, big: {ok: big.ok, value: describe(big.value)}, bytes: {ok: bytes.ok, value: describe(bytes.value)},
        refused};
)JS"));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ((*result)["first"],
              (json{{"ok", true},
                    {"value", {{"plugin", "window"}, {"command", "minimize"}, {"args", {{"marker", "first"}}}}}}));
    EXPECT_EQ((*result)["big"], (json{{"ok", true}, {"value", {{"type", "array"}, {"length", 20000}, {"intact", true}}}}));
    EXPECT_EQ((*result)["bytes"],
              (json{{"ok", true}, {"value", {{"type", "numbers"}, {"length", 2000}, {"intact", true}}}}));
    EXPECT_EQ((*result)["refused"],
              (json{{"ok", false}, {"value", "Command plugin:window|maximize not allowed by ACL"}}));

    // The blocked scheme request never reached the shell: every command ran once, every
    // request said the scheme route was blocked, and nothing went through a channel.
    EXPECT_EQ(shared_bridge().calls.calls().size(), 3u);
    EXPECT_TRUE(fixture_->channel_fetches().empty());
}

// The same answers on hand-made messages with the right key, with and without the blocked flag.
struct DeliveryCase {
    const char* name;
    const char* args;      // the stand-in's reply instructions
    bool blocked;
    const char* type;      // what describe() sees in the page
    int length;
    bool fetched;          // parked and fetched through the channel-data command
};

class BridgeDeliveryTest : public BridgePostRouteTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(BridgeDeliveryTest, ValueArrivesIntactByTheRuleOfItsShape) {
    const DeliveryCase& c = GetParam();
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kPlainPage));

    const auto result = page.run(with_prelude("const key = " + json(fixture_->invoke_key()).dump() + ";\n" +
                                              "const args = " + c.args + ";\nconst blocked = " +
                                              (c.blocked ? "true" : "false") + R"JS(;
const answer = await post('plugin:window|minimize', args, key, blocked).answer;
return {ok: answer.ok, value: describe(answer.value)};
)JS"));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ((*result)["ok"], true) << *result;
    const json& value = (*result)["value"];
    EXPECT_EQ(value["type"], c.type) << value;
    if (std::string_view(c.type) == "number") {
        EXPECT_EQ(value["value"], 12345);
    } else {
        EXPECT_EQ(value["length"], c.length);
        EXPECT_EQ(value["intact"], true);
    }
    EXPECT_EQ(fixture_->channel_fetches().size(), c.fetched ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BridgeDeliveryTest,
    ::testing::Values(
        DeliveryCase{"NumberOpen", R"({"replyJson": 5, "shape": "number"})", false, "number", 0, false},
        DeliveryCase{"NumberBlocked", R"({"replyJson": 5, "shape": "number"})", true, "number", 0, false},
        DeliveryCase{"LongStringOpen", R"({"replyJson": 20000})", false, "string", 20000, false},
        DeliveryCase{"LongStringBlocked", R"({"replyJson": 20000})", true, "string", 20000, false},
        DeliveryCase{"ArrayBelowThresholdOpen", R"({"replyJson": 8191, "shape": "array"})", false, "array", 8191, false},
        DeliveryCase{"ArrayAtThresholdOpen", R"({"replyJson": 8192, "shape": "array"})", false, "array", 8192, true},
        DeliveryCase{"ArrayAtThresholdBlocked", R"({"replyJson": 8192, "shape": "array"})", true, "array", 8192, false},
        DeliveryCase{"BytesBelowThresholdOpen", R"({"replyBytes": 1023})", false, "ArrayBuffer", 1023, false},
        DeliveryCase{"BytesAtThresholdOpen", R"({"replyBytes": 1024})", false, "ArrayBuffer", 1024, true},
        DeliveryCase{"BytesBlocked", R"({"replyBytes": 1024})", true, "numbers", 1024, false},
        DeliveryCase{"FewBytesBlocked", R"({"replyBytes": 10})", true, "numbers", 10, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrona::bridgetest
