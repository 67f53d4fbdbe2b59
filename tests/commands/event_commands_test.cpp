/*
 * Runs the event plugin's commands against a real listener registry with one fake page attached.
 * Listeners registered directly on the bus stand for the shell's side, while listen, emit and
 * emit_to arrive as a page's calls; both meet in the same registry, so ids and payloads can be
 * compared across the two sides.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/commands/event/event_commands.h"
#include "bridge/events/page_host_list.h"
#include "tests/commands/command_test_support.h"

namespace kestrona::commands {
namespace {

using testing::call;
using testing::error_of;
using testing::FakePage;
using testing::json;
using testing::value_of;

// Member order matters here: bus_ is built from pages_, which must therefore be declared first.
// The constructor body runs once the members exist, and attaches the page before the commands are
// installed on the bus.
class EventCommands : public ::testing::Test {
protected:
    EventCommands() {
        pages_->attach(page_);
        install_event_commands(plugins_, pool_, bus_);
    }

    std::shared_ptr<events::PageHostList> pages_ = std::make_shared<events::PageHostList>();
    std::shared_ptr<FakePage> page_ = std::make_shared<FakePage>();
    events::ListenerRegistry bus_{pages_};
    transport::WorkerPool pool_;
    transport::PluginStore plugins_;
};

TEST_F(EventCommands, ListenAnswersTheIdAfterTheShellsOwnListeners) {
    // The shell and the page draw ids from one sequence. This listener takes an id first, so the
    // page's listen call must answer exactly the next one.
    const auto shell_id = bus_.add_listener("ping", events::ListenTarget::any(), [](events::ListenerId, std::string) {});
    ASSERT_TRUE(shell_id.has_value());
    const json args{{"event", "ping"}, {"target", {{"kind", "Any"}}}, {"handler", 42}};
    EXPECT_EQ(value_of(call(plugins_, "event", "listen", args, page_)), *shell_id + 1);
    EXPECT_EQ(page_->scripts().size(), 1u) << "the registration script went to the calling page";
}

TEST_F(EventCommands, EmitReachesShellListeners) {
    std::vector<std::string> heard;
    // The callback refers to a local vector while bus_ belongs to the fixture and outlives it, so
    // nothing may emit `ping` after this test body ends.
    ASSERT_TRUE(bus_.add_listener("ping", events::ListenTarget::any(),
                                  [&heard](events::ListenerId, std::string payload) { heard.push_back(payload); }));
    EXPECT_EQ(value_of(call(plugins_, "event", "emit", json{{"event", "ping"}, {"payload", {1, 2}}}, page_)), nullptr);
    // This call has no payload, which reaches the listener as the text "null"; the array sent
    // before arrives as the compact JSON text "[1,2]". An event aimed at the App target still
    // reaches a listener registered for any target.
    EXPECT_EQ(value_of(call(plugins_, "event", "emit_to",
                            json{{"target", {{"kind", "App"}}}, {"event", "ping"}}, page_)),
              nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"[1,2]", "null"}));
}

TEST_F(EventCommands, ArgumentErrorsUseTheBridgeWording) {
    struct Case {
        std::string command;
        transport::RequestBody body;
        std::string expected;
    };
    // With a bytes payload the error names the first key the command asks for: event for emit, but
    // target for emit_to. The name "a.b" is present and a string, yet fails because a dot is
    // outside the permitted characters.
    const std::vector<Case> cases{
        {"listen", json::object(), "command listen missing required key event"},
        {"emit", json{{"event", "a.b"}},
         "invalid args `event` for command `emit`: Event name must include only alphanumeric characters, `-`, `/`, "
         "`:` and `_`."},
        {"unlisten", json{{"event", "ping"}}, "command unlisten missing required key eventId"},
        {"emit", transport::Bytes{1}, "command emit expected a value for key event but the IPC call used a bytes payload"},
        {"emit_to", transport::Bytes{1},
         "command emit_to expected a value for key target but the IPC call used a bytes payload"},
    };
    for (const auto& [command, body, expected] : cases) {
        EXPECT_EQ(error_of(call(plugins_, "event", command, body, page_)), expected) << command;
    }
}

TEST_F(EventCommands, OtherCommandsAreUnknown) {
    EXPECT_EQ(call(plugins_, "event", "once").result, transport::PluginCall::unknown_command);
}

}  // namespace
}  // namespace kestrona::commands
