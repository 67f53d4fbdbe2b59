// The commands of the plug-in "event" as a page calls them.
#include "bridge/commands/event/bus_commands.h"

#include <gtest/gtest.h>

#include "bridge/events/listener_scripts.h"
#include "tests/support/fake_page_host.h"

namespace kestrona::events {
namespace {

using commands::CommandResult;
using commands::emit_command;
using commands::emit_to_command;
using commands::listen_command;
using commands::run_event_command;
using commands::unlisten_command;

using nlohmann::json;
using testsupport::attach_page;
using testsupport::FakePageHost;

// Calls the event commands by name with JSON arguments, as a page would, and checks the answer,
// the error text and the scripts handed to the page. The commands and direct calls on the registry
// work on the same bus, so tests can mix page and shell listeners. GoogleTest builds a new fixture
// for each test, so ids start again at 0, and the literal ids in the expectations depend on that.
constexpr const char* kNameRule = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

class PageCommands : public ::testing::Test {
protected:
    // Declared first because the page and the bus are both initialised from it, and members are
    // initialised in order of declaration.
    std::shared_ptr<PageHostList> pages = std::make_shared<PageHostList>();
    std::shared_ptr<FakePageHost> main = attach_page(*pages, "main", "main");
    ListenerRegistry bus{pages};

    // The result has two layers: the outer one tells whether the command name is known, the inner
    // one holds either the JSON answer or the error text. The arguments must be valid JSON, since
    // json::parse throws otherwise.
    CommandResult run(std::string_view command, const char* args) {
        auto result = run_event_command(bus, *main, command, json::parse(args));
        EXPECT_TRUE(result.has_value()) << command;
        return result.value_or(std::unexpected(std::string("unknown")));
    }
};

// Each row breaks one argument, and the whole message is compared. The handler rows probe the
// edges of an unsigned 32-bit number: -1 lies below it and 4294967296 is 2^32, one above the
// largest value, so both are an "invalid value", while 1.5 is an "invalid type". Arguments given
// as an array, [], read like an object without the key.
TEST_F(PageCommands, ArgumentErrorsAreWordedAsTheBridgeWordsThem) {
    const struct {
        const char* command;
        const char* args;
        std::string error;
    } cases[] = {
        {"listen", R"({"target":{"kind":"Any"},"handler":1})", "command listen missing required key event"},
        {"listen", R"({"event":"a.b","target":{"kind":"Any"},"handler":1})",
         std::string("invalid args `event` for command `listen`: ") + kNameRule},
        {"listen", R"({"event":"a b","target":{"kind":"Any"},"handler":1})",
         std::string("invalid args `event` for command `listen`: ") + kNameRule},
        {"listen", R"({"event":5,"target":{"kind":"Any"},"handler":1})",
         "invalid args `event` for command `listen`: invalid type: number, expected a string"},
        {"listen", R"({"event":"e","handler":1})", "command listen missing required key target"},
        {"listen", R"({"event":"e","target":{"kind":"Nobody"},"handler":1})",
         "invalid args `target` for command `listen`: unknown variant `Nobody`, expected one of `Any`, `AnyLabel`, "
         "`App`, `Window`, `Webview`, `WebviewWindow`"},
        {"listen", R"({"event":"e","target":{"kind":"Window"},"handler":1})",
         "invalid args `target` for command `listen`: missing field `label`"},
        {"listen", R"({"event":"e","target":{"kind":"Any"}})", "command listen missing required key handler"},
        {"listen", R"({"event":"e","target":{"kind":"Any"},"handler":-1})",
         "invalid args `handler` for command `listen`: invalid value: integer `-1`, expected u32"},
        {"listen", R"({"event":"e","target":{"kind":"Any"},"handler":4294967296})",
         "invalid args `handler` for command `listen`: invalid value: integer `4294967296`, expected u32"},
        {"listen", R"({"event":"e","target":{"kind":"Any"},"handler":1.5})",
         "invalid args `handler` for command `listen`: invalid type: number, expected u32"},
        {"unlisten", R"({"event":"e"})", "command unlisten missing required key eventId"},
        {"unlisten", R"({"event":"e'","eventId":1})",
         std::string("invalid args `event` for command `unlisten`: ") + kNameRule},
        {"emit", R"({})", "command emit missing required key event"},
        {"emit", R"([])", "command emit missing required key event"},
        {"emit", R"({"event":"x.y"})", std::string("invalid args `event` for command `emit`: ") + kNameRule},
        {"emit_to", R"({"event":"e"})", "command emit_to missing required key target"},
        {"emit_to", R"({"target":{"kind":"App"},"event":"."})",
         std::string("invalid args `event` for command `emit_to`: ") + kNameRule},
    };
    for (const auto& c : cases) {
        const auto result = run(c.command, c.args);
        // Has to be an ASSERT, because reading error() from a result that holds a value is
        // undefined behaviour.
        ASSERT_FALSE(result.has_value()) << c.command << " " << c.args;
        EXPECT_EQ(result.error(), c.error) << c.command << " " << c.args;
    }
    // None of the rejected calls, the listen ones included, may have handed a script to the page.
    EXPECT_TRUE(main->scripts().empty());
}

// An unknown name gives no result at all, which differs from a known command that failed. The call
// bypasses the run helper, which would record the empty result as a test failure.
TEST_F(PageCommands, UnknownCommandIsNotTheirs) {
    EXPECT_FALSE(run_event_command(bus, *main, "listen_all", json::object()).has_value());
}

// Shell and page listeners draw from one counter, whatever the event name: shell 0, page 1, shell
// 2, page 3.
TEST_F(PageCommands, IdsFollowRegistrationOrderAcrossBothSides) {
    const auto shell = bus.add_listener("e", ListenTarget::app(), [](ListenerId, std::string) {});
    ASSERT_EQ(shell, 0u);  // the first listener of the application
    EXPECT_EQ(run("listen", R"({"event":"e","target":{"kind":"Any"},"handler":11})"), json(1));
    EXPECT_EQ(bus.add_listener("e", ListenTarget::any(), [](ListenerId, std::string) {}), 2u);
    EXPECT_EQ(run("listen", R"({"event":"f","target":{"kind":"AnyLabel","label":"main"},"handler":12})"), json(3));
    // The newest script belongs to the last listen, so it must carry id 3 from the bus and handler
    // 12 from the page. The two numbers are separate and must not be swapped.
    EXPECT_EQ(main->scripts().back(), registration_script("f", 3, ListenTarget::any_label("main"), 12));
}

// The entry is looked up by the page's label and the event name, and the list must be empty after
// the first unlisten.
TEST_F(PageCommands, UnlistenAnswersNullAndForgetsTheListener) {
    ASSERT_EQ(run("listen", R"({"event":"e","target":{"kind":"Any"},"handler":1})"), json(0));
    EXPECT_EQ(run("unlisten", R"({"event":"e","eventId":0})"), json(nullptr));
    EXPECT_TRUE(bus.page_listeners().entries("main", "e").empty());
    EXPECT_EQ(run("unlisten", R"({"event":"e","eventId":0})"), json(nullptr));  // twice is harmless
}

TEST_F(PageCommands, EmitReachesPagesThenShellWithNullForAMissingPayload) {
    ASSERT_EQ(run("listen", R"({"event":"e","target":{"kind":"Any"},"handler":1})"), json(0));
    std::vector<std::string> shell_payloads;
    ASSERT_TRUE(
        bus.add_listener("e", ListenTarget::app(), [&](ListenerId, std::string p) { shell_payloads.push_back(p); }));
    // Drops the registration script, so that the list compared below holds deliveries only.
    main->clear();

    // A missing payload and an explicit null must look the same to listeners: both arrive as the
    // text "null".
    EXPECT_EQ(run("emit", R"({"event":"e"})"), json(nullptr));
    EXPECT_EQ(run("emit", R"({"event":"e","payload":null})"), json(nullptr));
    EXPECT_EQ(run("emit", R"({"event":"e","payload":{"a":[1,2]}})"), json(nullptr));
    EXPECT_EQ(shell_payloads, (std::vector<std::string>{"null", "null", R"({"a":[1,2]})"}));
    // Only the page listener's id belongs in the script. The shell listener took id 1 from the
    // same counter and is called directly.
    const std::vector<ListenerId> ids{0};
    EXPECT_EQ(main->scripts(),
              (std::vector<std::string>{delivery_script("e", "null", ids), delivery_script("e", "null", ids),
                                        delivery_script("e", R"({"a":[1,2]})", ids)}));
}

// Each emission must reach exactly one of the two listeners: App finds the app listener, and
// AnyLabel "main" finds the window listener with that label but not the app. The exact list also
// rules out a second call.
TEST_F(PageCommands, EmitToAddressesTheTarget) {
    std::vector<std::string> heard;
    ASSERT_TRUE(bus.add_listener("e", ListenTarget::app(), [&](ListenerId, std::string) { heard.push_back("app"); }));
    ASSERT_TRUE(bus.add_listener("e", ListenTarget::window("main"),
                                 [&](ListenerId, std::string) { heard.push_back("window"); }));
    EXPECT_EQ(run("emit_to", R"({"target":{"kind":"App"},"event":"e","payload":1})"), json(nullptr));
    EXPECT_EQ(run("emit_to", R"({"target":{"kind":"AnyLabel","label":"main"},"event":"e"})"), json(nullptr));
    EXPECT_EQ(heard, (std::vector<std::string>{"app", "window"}));
}

// The page refuses the script, so listen must fail with the page's own error text and leave no
// entry behind. An entry left here would make later emissions address a listener the page never
// got.
TEST_F(PageCommands, FailedRegistrationHandOverFailsListen) {
    main->fail_with("web view gone");
    const auto result = run("listen", R"({"event":"e","target":{"kind":"Any"},"handler":1})");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "web view gone");
    EXPECT_TRUE(bus.page_listeners().entries("main", "e").empty());
}

}  // namespace
}  // namespace kestrona::events
