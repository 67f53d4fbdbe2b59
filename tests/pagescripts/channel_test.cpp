// Channels: values a command streams to one page callback arrive in index order, whatever order
// the shell's scripts ran in, and the end marker closes the channel once everything before it
// has been delivered.
#include <gtest/gtest.h>

#include <string>

#include "tests/pagescripts/page_harness.h"

namespace kestrona::pagescripts {
namespace {

// Stands in for a streaming command: it sends each value of the request's "sends" list to the
// channel named by "handler", in list order, the way the shell's channel does (one evaluated
// runCallback call per value), then answers null.
Answer stream_to_channel(PageHarness& page, const SentRequest& request) {
    const nlohmann::json arguments = request.payload();
    const std::string handler = arguments.value("handler", "");
    const std::string id = handler.substr(handler.find(':') + 1);
    for (const nlohmann::json& value : arguments["sends"]) {
        page.post_script("window.__BRIDGE_INTERNALS__.runCallback(" + id + ", " + value.dump() + ");");
    }
    // Posted after the values, so it runs after them: the page learns the stream was offered.
    page.post_script("window.streamOffered();");
    return Answer{};
}

struct Stream {
    const char* name;
    const char* sends;      // JSON list of the raw channel values, in arrival order
    const char* delivered;  // JSON list of the messages onmessage saw
    bool closed;
};

const Stream kStreams[] = {
    {"in order, then the end", R"([{"index":0,"message":"a"},{"index":1,"message":"b"},{"index":2,"end":true}])",
     R"(["a","b"])", true},
    {"out of order with an early end",
     R"([{"index":2,"message":"c"},{"index":0,"message":"a"},{"index":4,"end":true},{"index":1,"message":"b"},{"index":3,"message":"d"}])",
     R"(["a","b","c","d"])", true},
    {"a gap keeps later values back", R"([{"index":1,"message":"b"},{"index":2,"message":"c"}])", R"([])", false},
    {"the end before a missing value waits", R"([{"index":0,"message":"a"},{"index":2,"end":true}])", R"(["a"])",
     false},
    {"objects and buffers as messages", R"([{"index":1,"message":[1,2]},{"index":0,"message":{"k":"v"}}])",
     R"([{"k":"v"},[1,2]])", false},
};

TEST(Channel, DeliversByIndexAndClosesOnTheEndMarker) {
    PageHarness page;
    page.set_responder([&page](const SentRequest& request) {
        return request.command == "plugin:test|stream" ? stream_to_channel(page, request) : Answer{};
    });
    ASSERT_TRUE(page.load(kBlankPage));

    for (const Stream& stream : kStreams) {
        SCOPED_TRACE(stream.name);
        page.clear_sent();
        const nlohmann::json sends = nlohmann::json::parse(stream.sends);
        auto result = page.run(std::string(R"(
            const delivered = [];
            const channel = new __BRIDGE__.core.Channel((message) => delivered.push(message));
            const offered = new Promise((resolve) => { window.streamOffered = resolve; });
            await __BRIDGE_INTERNALS__.invoke('plugin:test|stream', {handler: channel, sends: )") +
                               sends.dump() + R"(});
            await offered;
            return {delivered, closed: !__BRIDGE_INTERNALS__.callbacks.has(channel.id),
                    wire: JSON.stringify({handler: channel}), id: channel.id};)");
        ASSERT_TRUE(result.has_value()) << result.error();
        EXPECT_EQ((*result)["delivered"], nlohmann::json::parse(stream.delivered));
        EXPECT_EQ((*result)["closed"], stream.closed);
        const std::string wire = "__CHANNEL__:" + std::to_string((*result)["id"].get<std::uint32_t>());
        EXPECT_EQ((*result)["wire"], nlohmann::json({{"handler", wire}}).dump());
        const auto sent = page.sent_with("plugin:test|stream");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].payload()["handler"], wire);
    }
}

}  // namespace
}  // namespace kestrona::pagescripts
