/*
 * Runs the event plug-in's handler directly, without dispatch, and reads its answers as the
 * scripts a page receives. The handler is built on a listener registry and a worker pool, and its
 * return value tells whether the command exists. Since answers come from the pool, each call lets
 * the pool finish before the page is inspected.
 */
#include "bridge/transport/event_plugin.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/transport/script_reply.h"
#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

using nlohmann::json;

class EventPluginTest : public ::testing::Test {
protected:
    // Calls the plug-in and waits for its task by letting the pool go.
    bool call(std::string_view command, RequestBody body) {
        bool known = false;
        {
            // The pool has one worker and is declared before the handler and the reply handle, so
            // it is destroyed last, when both have already gone.
            WorkerPool pool(1);
            const CommandHandler handler = event_plugin(bus_, pool);
            // Callback 1 receives successes and 2 receives errors, which is how the expected
            // scripts tell them apart.
            const ReplyHandle reply(page_, "plugin:event|" + std::string(command), 1, 2,
                                    script_reply_sink(page_, queue_, "plugin:event|x", 1, 2, false));
            known = handler(page_, command, body, HeaderMap{}, reply, {});
        }
        return known;
    }

    // Outlives the pool of each call, so a task that uses the registry finds it alive.
    events::ListenerRegistry bus_;
    std::shared_ptr<FakePage> page_ = std::make_shared<FakePage>();
    ChannelDataQueue queue_;
};

TEST_F(EventPluginTest, ListenRunsOnThePoolAndAnswersTheListenerId) {
    ASSERT_TRUE(call("listen", json{{"event", "deep-link://new-url"}, {"target", {{"kind", "Any"}}}, {"handler", 9}}));
    const auto scripts = page_->scripts();
    ASSERT_EQ(scripts.size(), 2u);  // the registration script, then the answer
    // The fixture starts with an empty registry, so the first listener gets id 0, passed as the
    // argument to callback 1.
    EXPECT_EQ(scripts[1], "window.__BRIDGE_INTERNALS__.runCallback(1, 0)");
}

TEST_F(EventPluginTest, ArgumentErrorsAndUnknownCommands) {
    ASSERT_TRUE(call("emit", json{{"event", "bad name"}}));
    EXPECT_TRUE(page_->only_script().starts_with(
        R"(window.__BRIDGE_INTERNALS__.runCallback(2, "invalid args `event` for command `emit`: )"));

    // A new page separates this answer from the script the first call left behind.
    page_ = std::make_shared<FakePage>();
    ASSERT_TRUE(call("emit_to", Bytes{1}));
    EXPECT_EQ(page_->only_script(),
              R"(window.__BRIDGE_INTERNALS__.runCallback(2, "command emit_to expected a value for key target but the IPC call used a bytes payload"))");

    // False means the command is unknown. Bad arguments, as above, still return true, because the
    // command was recognised and the error went to the page.
    EXPECT_FALSE(call("broadcast", json::object()));
}

}  // namespace
}  // namespace kestrona::transport::testing
