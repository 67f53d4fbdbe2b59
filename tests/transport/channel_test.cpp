/*
 * Follows values from a channel to the page. Small ones are written straight into a callback
 * script; large ones are parked in a queue under an id, and the script makes the page fetch them.
 * The first tests read the scripts a fake page received, and the later ones play the page's part,
 * fetching parked values through a Transport. The queue is the link between the halves: sending
 * parks a value and fetching takes it out.
 */
#include "bridge/transport/page_channel.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/transport/channel_plugin.h"
#include "bridge/transport/channel_script.h"
#include "bridge/transport/scheme_route.h"
#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

using nlohmann::json;

// JSON text of exactly `size` bytes.
std::string json_of_size(std::size_t size) {
    // The quotes replace the first and last letters, so the size stays exact; it must be at least
    // 2.
    std::string text(size, 'j');
    text.front() = text.back() = '"';
    return text;
}

// `delivered` is a script expression over the fetched `value`, inserted unquoted. Page channels
// use it to wrap the value with its index.
std::string fetch_script(DataId id, CallbackId callback, const std::string& delivered = "value") {
    return "window.__BRIDGE_INTERNALS__.invoke(\"plugin:__BRIDGE_CHANNEL__|fetch\", null, {headers: "
           "{\"Bridge-Channel-Id\": \"" +
           std::to_string(id) + "\"}}).then(function (value) { window.__BRIDGE_INTERNALS__.runCallbackEntry([" +
           std::to_string(callback) + ", " + delivered +
           "]); }, function (error) { console.error(\"failed to fetch a channel value\", error); })";
}

// Bytes and JSON have separate limits, each inclusive for parking: 1023 bytes go inline and 1024
// are parked, as are 8191 and 8192 bytes of JSON.
TEST(PageChannel, PlainChannelInlinesBelowTheThresholdsAndParksFromThem) {
    auto page = std::make_shared<FakePage>();
    ChannelDataQueue queue;
    const PageChannel channel = PageChannel::plain(page, queue, 9);

    ASSERT_TRUE(channel.send(BytesReply{Bytes(1023, 1)}).has_value());
    ASSERT_TRUE(channel.send(JsonReply{json_of_size(8191)}).has_value());
    // Checked halfway, so that the later count of 2 can only come from the two larger values.
    EXPECT_EQ(queue.size(), 0u);
    ASSERT_TRUE(channel.send(BytesReply{Bytes(1024, 2)}).has_value());
    ASSERT_TRUE(channel.send(JsonReply{json_of_size(8192)}).has_value());
    EXPECT_EQ(queue.size(), 2u);

    const auto scripts = page->scripts();
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_TRUE(scripts[0].starts_with("window.__BRIDGE_INTERNALS__.runCallbackEntry([9, new Uint8Array([1,1,"));
    EXPECT_EQ(scripts[1], "window.__BRIDGE_INTERNALS__.runCallbackEntry([9, " + json_of_size(8191) + "])");
    EXPECT_EQ(scripts[2], fetch_script(0, 9));
    EXPECT_EQ(scripts[3], fetch_script(1, 9));
    // Parked values are kept unchanged: bytes stay bytes, JSON stays JSON.
    EXPECT_EQ(std::get<BytesReply>(*queue.take(0)).bytes, Bytes(1024, 2));
    EXPECT_EQ(std::get<JsonReply>(*queue.take(1)).json, json_of_size(8192));
}

TEST(PageChannel, PageChannelIndexesValuesAndEndsWhenTheLastCopyGoes) {
    auto page = std::make_shared<FakePage>();
    ChannelDataQueue queue;
    {
        // Both copies die at the closing brace, and only the last one to go sends the end marker.
        const PageChannel channel = PageChannel::from_page(page, queue, 5);
        const PageChannel copy = channel;
        ASSERT_TRUE(channel.send_json(json{{"n", 1}}).has_value());
        // The copy continues the count at index 1, so copies share one counter.
        ASSERT_TRUE(copy.send(BytesReply{{7}}).has_value());
        ASSERT_TRUE(channel.send(JsonReply{json_of_size(8192)}).has_value());
        EXPECT_EQ(page->scripts().size(), 3u);  // no end marker while a copy remains
    }
    const auto scripts = page->scripts();
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(scripts[0], R"(window.__BRIDGE_INTERNALS__.runCallbackEntry([5, {"message":{"n":1},"index":0}]))");
    EXPECT_EQ(scripts[1], R"(window.__BRIDGE_INTERNALS__.runCallbackEntry([5, {"message":new Uint8Array([7]).buffer,"index":1}]))");
    // The index travels in the script rather than with the parked value, so a value that arrives
    // late still carries its place. Queue id 0 and index 2 come from separate counters.
    EXPECT_EQ(scripts[2], fetch_script(0, 5, R"({"message":value,"index":2})"));
    // The end marker takes the next index, 3, which is also the number of values sent before it.
    EXPECT_EQ(scripts[3], R"(window.__BRIDGE_INTERNALS__.runCallbackEntry([5, {"end":true,"index":3}]))");
}

TEST(PageChannel, ValueThatIsNotJsonIsRefused) {
    auto page = std::make_shared<FakePage>();
    ChannelDataQueue queue;
    const PageChannel channel = PageChannel::plain(page, queue, 1);
    // The byte 0xff never occurs in valid UTF-8. The json object holds it unchecked and fails only
    // when turned into text, which must come back as an error with no script sent.
    EXPECT_FALSE(channel.send_json(json(std::string("\xff"))).has_value());
    EXPECT_TRUE(page->scripts().empty());
}

TEST(ChannelDataQueue, IdsCountFromZeroAndEntriesGoWhenTaken) {
    ChannelDataQueue queue;
    EXPECT_EQ(queue.park(JsonReply{"1"}), 0u);
    EXPECT_EQ(queue.park(JsonReply{"2"}), 1u);
    EXPECT_EQ(std::get<JsonReply>(*queue.take(1)).json, "2");
    // A taken id and one that was never issued give the same empty answer.
    EXPECT_FALSE(queue.take(1).has_value());
    EXPECT_FALSE(queue.take(7).has_value());
    EXPECT_EQ(queue.size(), 1u);
}

class ChannelFetchTest : public ::testing::Test {
protected:
    std::shared_ptr<SchemeOutcome> fetch(std::optional<std::string> id) {
        // The encoded form of the command that the fetch script names: %3A is the colon and %7C
        // the bar.
        HttpRequest request = scheme_post("plugin%3A__BRIDGE_CHANNEL__%7Cfetch", "null");
        if (id) request.headers.insert("Bridge-Channel-Id", *id);
        // The responder is handed away to the handler, so the outcome is shared for the test to
        // read afterwards.
        auto outcome = std::make_shared<SchemeOutcome>();
        handle_scheme_request(transport_, std::make_shared<FakePage>(), request,
                              std::make_unique<RecordingResponder>(outcome));
        // Callers read the response at once, so the handler must have answered before it returned.
        EXPECT_TRUE(outcome->response.has_value());
        return outcome;
    }

    // Members are built before this body runs, so `transport_` is ready although it is declared
    // further down.
    ChannelFetchTest() { register_channel_plugin(transport_.plugins(), transport_.channel_data()); }

    Transport transport_{kInvokeKey, shell_access()};
};

TEST_F(ChannelFetchTest, FetchHandsOverTheParkedValueOnce) {
    const DataId bytes = transport_.channel_data().park(BytesReply{Bytes(2000, 3)});
    const DataId text = transport_.channel_data().park(JsonReply{R"({"big":true})"});

    auto outcome = fetch(std::to_string(bytes));
    EXPECT_EQ(outcome->response->content_type, "application/octet-stream");
    EXPECT_EQ(outcome->response->body, ResponseBody(Bytes(2000, 3)));
    EXPECT_EQ(header(*outcome->response, "Bridge-Response"), "ok");

    // A leading plus sign is accepted as part of the number.
    outcome = fetch("+" + std::to_string(text));
    EXPECT_EQ(outcome->response->content_type, "application/json");
    EXPECT_EQ(body_text(*outcome->response), R"({"big":true})");

    // The first fetch removed the value, so the same id now fails; the error body is a JSON
    // string, quotes included.
    outcome = fetch(std::to_string(bytes));
    EXPECT_EQ(header(*outcome->response, "Bridge-Response"), "error");
    EXPECT_EQ(body_text(*outcome->response), R"("data not found")");
}

TEST_F(ChannelFetchTest, FetchNeedsANumericChannelIdHeader) {
    // Absent, non-numeric, negative, too large and non-ASCII ids get one and the same answer.
    // 4294967296 is one past the 32-bit range and must not wrap round to id 0.
    for (const std::optional<std::string>& id :
         {std::optional<std::string>(), std::optional<std::string>("abc"), std::optional<std::string>("-1"),
          std::optional<std::string>("4294967296"), std::optional<std::string>("1\xc3\xa9")}) {
        const auto outcome = fetch(id);
        EXPECT_EQ(body_text(*outcome->response), R"("missing channel id header")");
    }
}

}  // namespace
}  // namespace kestrona::transport::testing
