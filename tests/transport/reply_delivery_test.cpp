// Answers as the page receives them: the HTTP answers of the scheme route and the callback
// scripts of the post route.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bridge/transport/channel_plugin.h"
#include "bridge/transport/post_route.h"
#include "bridge/transport/scheme_route.h"
#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

using nlohmann::json;
using HeaderList = std::vector<std::pair<std::string, std::string>>;

// Lists are compared with their order, so these two must appear in exactly this sequence.
const HeaderList kCors = {{"Access-Control-Allow-Origin", "*"}, {"Access-Control-Expose-Headers", "Bridge-Response"}};

// Puts an answer's own headers first and the shared pair after them: one own header gives a list
// of three, with the own header at index 0.
HeaderList with_cors(HeaderList own) {
    own.insert(own.end(), kCors.begin(), kCors.end());
    return own;
}

class ReplyDeliveryTest : public ::testing::Test {
protected:
    // The handler reads answer_ through `this` when it is called, so a test must set answer_
    // before it sends the request.
    ReplyDeliveryTest() : transport_(kInvokeKey, shell_access()) {
        // "minimize" answers with whatever the test prepared.
        transport_.plugins().add("window", [this](const std::shared_ptr<events::PageHost>&, std::string_view command,
                                                  const RequestBody&, const HeaderMap&, ReplyHandle reply,
                                                  std::span<const access::CommandRule>) {
            if (command != "minimize") return false;
            // Passes the member as it is and does not move it out, so the prepared answer stays
            // available for another request.
            reply.respond(answer_);
            return true;
        });
        register_channel_plugin(transport_.plugins(), transport_.channel_data());
    }

    // Runs one request through the scheme route. The route owns the responder, and the outcome is
    // shared so it can be read afterwards. Each request must be completed exactly once, whether by
    // a response, an engine error or a release; zero would leave the engine waiting.
    std::shared_ptr<SchemeOutcome> scheme(const HttpRequest& request, bool with_page = true) {
        auto outcome = std::make_shared<SchemeOutcome>();
        handle_scheme_request(transport_, with_page ? page_ : nullptr, request,
                              std::make_unique<RecordingResponder>(outcome));
        EXPECT_EQ(outcome->completions, 1);
        return outcome;
    }

    // Hands over page_ as it is at that moment, so a test that replaces page_ or makes it refuse
    // scripts must do so first.
    void post(const json& message) { handle_post_message(transport_, page_, kStartPage, message.dump()); }

    // Callback 11 and error 22 differ so that the script shows which of the two was chosen.
    // `blocked` tells the route that the page cannot fetch over the custom scheme.
    static json message(std::string command = "plugin:window|minimize", bool blocked = false,
                        std::string key = kInvokeKey) {
        return json{{"cmd", std::move(command)},
                    {"callback", 11},
                    {"error", 22},
                    {"payload", json::object()},
                    {"options", {{"customProtocolIpcBlocked", blocked}}},
                    {"__BRIDGE_INVOKE_KEY__", std::move(key)}};
    }

    Transport transport_;
    std::shared_ptr<FakePage> page_ = std::make_shared<FakePage>();
    BridgeReply answer_ = JsonReply{"null"};
};

TEST_F(ReplyDeliveryTest, SchemeAnswersCarryTheCorsHeadersLast) {
    HttpRequest options = scheme_post("x");
    // OPTIONS is answered by the route itself with an empty body, so the command "x", which no
    // plug-in knows, does not matter.
    options.method = "OPTIONS";
    auto outcome = scheme(options);
    EXPECT_EQ(outcome->response->status, 200);
    EXPECT_FALSE(outcome->response->content_type.has_value());
    EXPECT_TRUE(body_bytes(outcome->response->body).empty());
    EXPECT_EQ(outcome->response->headers, with_cors({{"Access-Control-Allow-Headers", "*"}}));

    // The method is compared with its case, so "post" is refused like GET.
    for (const std::string method : {"GET", "PUT", "post", "DELETE"}) {
        HttpRequest other = scheme_post("x");
        other.method = method;
        outcome = scheme(other);
        EXPECT_EQ(outcome->response->status, 405);
        EXPECT_EQ(outcome->response->content_type, "text/plain");
        EXPECT_EQ(body_text(*outcome->response), "only POST and OPTIONS are allowed");
        EXPECT_EQ(outcome->response->headers, kCors);
    }

    // The path is percent-encoded: %3A is a colon and %7C a bar, giving "plugin:window|minimize".
    // The command is valid, so the missing page is the sole cause of the 500.
    outcome = scheme(scheme_post("plugin%3Awindow%7Cminimize"), false);
    EXPECT_EQ(outcome->response->status, 500);
    EXPECT_EQ(outcome->response->content_type, "text/plain");
    EXPECT_EQ(body_text(*outcome->response), "failed to acquire webview reference");
    EXPECT_EQ(outcome->response->headers, kCors);

    HttpRequest unparsable = scheme_post("plugin%3Awindow%7Cminimize");
    // Browsers send "null" for an opaque origin. It is not a URL, so the request fails before any
    // command is looked up.
    unparsable.headers.insert("Origin", "null");
    outcome = scheme(unparsable);
    EXPECT_EQ(outcome->response->status, 500);
    EXPECT_EQ(body_text(*outcome->response), "Origin header is not a valid URL");
    EXPECT_EQ(outcome->response->headers, kCors);
}

TEST_F(ReplyDeliveryTest, SchemeRequestWithoutUriFailsAtTheEngine) {
    HttpRequest request = scheme_post("x");
    // Without an address there is no HTTP answer to give, not even an error status; the failure
    // goes to the engine instead, and `response` stays empty.
    request.uri.reset();
    const auto outcome = scheme(request);
    EXPECT_FALSE(outcome->response.has_value());
    EXPECT_EQ(outcome->engine_error, "Could not get uri.");
}

TEST_F(ReplyDeliveryTest, SchemeRepliesFollowTheirKind) {
    struct Case {
        BridgeReply reply;
        std::string content_type;
        std::string body;
        std::string outcome;
    };
    // The status is 200 for failures as well, so the page has to look at Bridge-Response to tell
    // them apart. A string failure is sent as JSON, with its quotes escaped, and the bytes case
    // has an explicit length because it starts with a null.
    const Case cases[] = {
        {JsonReply{R"({"a":[1,2]})"}, "application/json", R"({"a":[1,2]})", "ok"},
        {BytesReply{bytes_of(std::string("\0\xff", 2))}, "application/octet-stream", std::string("\0\xff", 2), "ok"},
        {failure_reply("went \"wrong\""), "application/json", R"("went \"wrong\"")", "error"},
        {FailureReply{json{{"code", 3}}}, "application/json", R"({"code":3})", "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        answer_ = c.reply;
        const auto outcome = scheme(scheme_post("plugin%3Awindow%7Cminimize"));
        ASSERT_TRUE(outcome->response.has_value());
        EXPECT_EQ(outcome->response->status, 200);
        EXPECT_EQ(outcome->response->content_type, c.content_type);
        EXPECT_EQ(body_text(*outcome->response), c.body);
        EXPECT_EQ(outcome->response->headers, with_cors({{"Bridge-Response", c.outcome}}));
    }
}

TEST_F(ReplyDeliveryTest, SchemeRefusalIsAnErrorAnswer) {
    const auto outcome = scheme(scheme_post("plugin%3Awindow%7Cmaximize"));
    EXPECT_EQ(outcome->response->status, 200);
    // The body is a JSON string, so the quotes around the message are part of the expected text.
    EXPECT_EQ(body_text(*outcome->response), "\"Command plugin:window|maximize not allowed by ACL\"");
    EXPECT_EQ(header(*outcome->response, "Bridge-Response"), "error");
}

TEST_F(ReplyDeliveryTest, SchemeRequestWithWrongKeyIsClosedUnanswered) {
    HttpRequest request = scheme_post("plugin%3Awindow%7Cminimize");
    // Insert overwrites an existing value of that name, so the wrong key is the one that counts.
    request.headers.insert("Bridge-Invoke-Key", "not the key");
    ::testing::internal::CaptureStderr();
    // Refusing a key writes a line to standard error, which is captured here to keep it out of the
    // test output.
    const auto outcome = scheme(request);
    (void)::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(outcome->response.has_value());
    EXPECT_EQ(outcome->unanswered, Unanswered::wrong_invoke_key);
}

TEST_F(ReplyDeliveryTest, PostParseFailureGoesToTheConsoleOnly) {
    // The message fails before callback ids are known, so there is no callback to call, and the
    // console is the one place left to report to.
    handle_post_message(transport_, page_, kStartPage, "{\"cmd\": 1}");
    EXPECT_EQ(page_->only_script(), R"(console.error("invalid type: number, expected a string"))");
}

TEST_F(ReplyDeliveryTest, PostMessageWithoutWebViewIsDropped) {
    // Both a valid message and unparsable text must return quietly when the page is null, since a
    // parse error would otherwise need a page for its console script.
    handle_post_message(transport_, nullptr, kStartPage, message().dump());
    handle_post_message(transport_, nullptr, kStartPage, "not json");
    EXPECT_TRUE(page_->scripts().empty());
}

TEST_F(ReplyDeliveryTest, PostFailureCallsTheErrorCallback) {
    // The refusal goes to 22, the error id, and not to 11.
    post(message("plugin:window|maximize"));
    EXPECT_EQ(page_->only_script(),
              R"(window.__BRIDGE_INTERNALS__.runCallbackEntry([22, "Command plugin:window|maximize not allowed by ACL"]))");
}

TEST_F(ReplyDeliveryTest, PostWithWrongKeyGetsNoAnswer) {
    ::testing::internal::CaptureStderr();
    post(message("plugin:window|minimize", false, "wrong"));
    (void)::testing::internal::GetCapturedStderr();
    // Not even the error callback runs, so the page cannot tell a wrong key from a call that is
    // still pending.
    EXPECT_TRUE(page_->scripts().empty());
}

TEST_F(ReplyDeliveryTest, PostSuccessIsACallOrAChannelByKindAndRoute) {
    // The dumped object is 9011 bytes long: 9 before the text, 9000 letters and 2 to close it.
    const std::string big_object = json{{"text", std::string(9000, 'x')}}.dump();
    // Builds the script for a direct answer to callback 11: call("42") ends in `([11, 42])`.
    const auto call = [](const std::string& expression) {
        return "window.__BRIDGE_INTERNALS__.runCallbackEntry([11, " + expression + "])";
    };
    struct Case {
        std::string name;
        BridgeReply reply;
        bool blocked;
        std::string script;  // empty: the value is parked and fetched
    };
    // Size and route decide together. Three bytes go inline as a Uint8Array and 1024 bytes are
    // parked, but with the scheme blocked the page could not fetch, so even the 9011-byte object
    // is written into the script and bytes become a plain array of numbers.
    const Case cases[] = {
        {"number", JsonReply{"42"}, false, call("42")},
        {"string", JsonReply{R"("text")"}, false, call(R"("text")")},
        {"null", JsonReply{"null"}, false, call("null")},
        {"small object through a channel", JsonReply{R"({"a":1})"}, false, call(R"({"a":1})")},
        {"large object through a channel", JsonReply{big_object}, false, ""},
        {"large object, scheme blocked", JsonReply{big_object}, true, call(big_object)},
        {"small bytes through a channel", BytesReply{{1, 2, 255}}, false, call("new Uint8Array([1,2,255]).buffer")},
        {"small bytes, scheme blocked", BytesReply{{1, 2, 255}}, true, call("[1,2,255]")},
        {"large bytes through a channel", BytesReply{Bytes(1024, 7)}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case, so that only_script() sees the script of this case alone.
        page_ = std::make_shared<FakePage>();
        answer_ = c.reply;
        // Taken before each post because nothing here fetches the parked values. The large object
        // adds one that is still there when the large bytes are posted, so a fixed count would be
        // wrong.
        const std::size_t parked = transport_.channel_data().size();
        post(message("plugin:window|minimize", c.blocked));
        const std::string script = page_->only_script();
        if (c.script.empty()) {
            // Exactly one value is parked, and the script asks the page to fetch it and does not
            // carry the data.
            EXPECT_EQ(transport_.channel_data().size(), parked + 1);
            EXPECT_TRUE(script.starts_with("window.__BRIDGE_INTERNALS__.invoke(\"plugin:__BRIDGE_CHANNEL__|fetch\""))
                << script;
        } else {
            EXPECT_EQ(transport_.channel_data().size(), parked);
            EXPECT_EQ(script, c.script);
        }
    }
}

TEST_F(ReplyDeliveryTest, ChannelFetchIsNeverAnsweredThroughAChannel) {
    // 6000 bytes is well above the 1024 that were parked in the previous test, so an ordinary
    // answer of this size would go through a channel. For the fetch command that would park the
    // value again and make the page fetch without end.
    const Bytes large(6000, 1);
    const DataId id = transport_.channel_data().park(BytesReply{large});
    json m = message("plugin:__BRIDGE_CHANNEL__|fetch");
    // The id travels as decimal text in a header, since header values are strings; the payload
    // stays an empty object.
    m["options"]["headers"] = {{"Bridge-Channel-Id", std::to_string(id)}};
    post(m);
    const std::string script = page_->only_script();
    // Sent back directly as an array of numbers, large enough for the JSON.parse form.
    EXPECT_TRUE(script.starts_with("window.__BRIDGE_INTERNALS__.runCallbackEntry([11, JSON.parse('[1,1,1,")) << script.substr(0, 80);
    // Fetching takes the value out of the queue, so a parked value can be delivered once.
    EXPECT_EQ(transport_.channel_data().size(), 0u);
}

TEST_F(ReplyDeliveryTest, ChannelThatCannotReachThePageReportsTheError) {
    // Refuses a single script, the one that would start the fetch. The error report that follows
    // is then accepted, which is why it is the one script recorded.
    page_->refuse_next(1);
    // 9008 bytes of JSON, close to the large object above, so the answer is parked and takes the
    // channel path.
    answer_ = JsonReply{std::string(R"({"a":")") + std::string(9000, 'x') + "\"}"};
    post(message());
    EXPECT_EQ(page_->only_script(), R"(window.__BRIDGE_INTERNALS__.runCallbackEntry([22, "web view is gone"]))");
    // The parked value whose fetch script never arrived is not kept.
    EXPECT_EQ(transport_.channel_data().size(), 0u);
}

}  // namespace
}  // namespace kestrona::transport::testing
