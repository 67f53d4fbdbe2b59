// Channels made from a page's Channel object: values below 1024 raw bytes or 8192 bytes of JSON
// travel inside the evaluated script; from those sizes on they are parked and the page fetches
// them over the scheme route with "plugin:__BRIDGE_CHANNEL__|fetch". Either way the page's
// handler receives them intact and in order. A parked value can be fetched once.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/bridge/shared_fixture.h"

namespace kestrona::bridgetest {
namespace {

using nlohmann::json;

class BridgeChannelTest : public SharedBridgeTest {
protected:
    // Streams `stream` through a page Channel from the remote page and returns what the
    // handler received, in order, described.
    std::expected<json, std::string> stream_through_channel(TestPage& page, const json& stream) {
        return page.run(with_prelude("const stream = " + stream.dump() + R"JS(;
const received = [];
let done;
const all = new Promise((resolve) => { done = resolve; });
const channel = new window.__BRIDGE__.core.Channel((message) => {
  received.push(describe(message));
  if (received.length === stream.length) done();
});
const answer = await settle(I.invoke('plugin:window|minimize', {channel, stream}));
await all;
return {answer, received};
)JS"));
    }

};

struct ThresholdCase {
    const char* name;
    json value;      // {"bytes": n} or {"json": n}
    const char* type;
    bool parked;
};

class BridgeChannelThresholdTest : public BridgeChannelTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(BridgeChannelThresholdTest, ValueArrivesIntactInlineOrFetched) {
    const ThresholdCase& c = GetParam();
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kPlainPage));

    const auto result = stream_through_channel(page, json::array({c.value}));
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ((*result)["answer"], (json{{"ok", true}, {"value", nullptr}}));
    const int size = c.value.begin().value().get<int>();
    EXPECT_EQ((*result)["received"], json::array({{{"type", c.type}, {"length", size}, {"intact", true}}}));
    EXPECT_EQ(fixture_->channel_fetches().size(), c.parked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BridgeChannelThresholdTest,
    ::testing::Values(ThresholdCase{"Bytes1023", {{"bytes", 1023}}, "ArrayBuffer", false},
                      ThresholdCase{"Bytes1024", {{"bytes", 1024}}, "ArrayBuffer", true},
                      ThresholdCase{"Json8191", {{"json", 8191}}, "string", false},
                      ThresholdCase{"Json8192", {{"json", 8192}}, "string", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeChannelTest, MixedValuesKeepTheirOrder) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kPlainPage));

    const json stream = json::array({{{"bytes", 4096}}, {{"json", 10}}, {{"json", 9000}}, {{"bytes", 3}}});
    const auto result = stream_through_channel(page, stream);
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ((*result)["received"],
              (json::array({{{"type", "ArrayBuffer"}, {"length", 4096}, {"intact", true}},
                            {{"type", "string"}, {"length", 10}, {"intact", true}},
                            {{"type", "string"}, {"length", 9000}, {"intact", true}},
                            {{"type", "ArrayBuffer"}, {"length", 3}, {"intact", true}}})));
    EXPECT_EQ(fixture_->channel_fetches().size(), 2u);
}

TEST_F(BridgeChannelTest, SecondFetchOfOneDataIdFindsNothing) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kPlainPage));
    ASSERT_TRUE(stream_through_channel(page, json::array({{{"bytes", 2048}}})).has_value());
    const auto fetches = fixture_->channel_fetches();
    ASSERT_EQ(fetches.size(), 1u);

    const auto again = page.run(with_prelude("const id = " + json(fetches.front()).dump() + R"JS(;
return await settle(I.invoke('plugin:__BRIDGE_CHANNEL__|fetch', null, {headers: {'Bridge-Channel-Id': id}}));
)JS"));
    ASSERT_TRUE(again.has_value()) << again.error();
    EXPECT_EQ(*again, (json{{"ok", false}, {"value", "data not found"}}));
}

}  // namespace
}  // namespace kestrona::bridgetest
