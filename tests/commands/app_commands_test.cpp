/*
 * Installs the app command group into a fresh plug-in store for each test and calls it through the
 * shared helper, with no bridge or real page. The tests separate three outcomes: a value, an error
 * from a command that exists, and a command the store does not know.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/commands/app/app_commands.h"
#include "tests/commands/command_test_support.h"

namespace kestrona::commands {
namespace {

using testing::call;
using testing::error_of;
using testing::json;
using testing::value_of;

// Leaves bundle_type unset, which is why the first test expects null for it.
AppFacts shell_facts() {
    return {.name = "Kestrona", .version = "2.3.2", .identifier = "app.kestrona.desktop"};
}

TEST(AppCommands, AnswerTheFactsTheyWereGiven) {
    transport::PluginStore plugins;
    install_app_commands(plugins, shell_facts());
    const std::vector<std::pair<std::string, json>> cases{
        {"name", "Kestrona"},
        {"version", "2.3.2"},
        {"identifier", "app.kestrona.desktop"},
        {"bridge_version", std::string(kBridgeVersion)},
        {"bundle_type", nullptr},
        {"supports_multiple_windows", false},
    };
    // value_of waits for the answer and fails the test with the error text if the command was
    // refused.
    for (const auto& [command, expected] : cases) EXPECT_EQ(value_of(call(plugins, "app", command)), expected) << command;
}

TEST(AppCommands, BundleTypeIsThePackagingWhenKnown) {
    transport::PluginStore plugins;
    AppFacts facts = shell_facts();
    facts.bundle_type = "deb";
    install_app_commands(plugins, facts);
    EXPECT_EQ(value_of(call(plugins, "app", "bundle_type")), "deb");
}

TEST(AppCommands, ListenersAreCheckedThenRefusedForLackOfEvents) {
    transport::PluginStore plugins;
    install_app_commands(plugins, shell_facts());
    struct Case {
        std::string command;
        json args;
        std::string expected;
    };
    // The two well-formed calls get the general refusal, while the other three show that argument
    // errors come first: a missing event, a handler without the `__CHANNEL__:` prefix, and -1
    // where a u32 is due. If the refusal were issued before the checks, those three would fail.
    // error_of also requires that the call was handled, so both listener commands must stay known
    // to the store.
    const std::vector<Case> cases{
        {"register_listener", {{"event", "theme"}, {"handler", "__CHANNEL__:7"}}, std::string(kAppEventsUnavailable)},
        {"register_listener", {{"handler", "__CHANNEL__:7"}}, "command register_listener missing required key event"},
        {"register_listener", {{"event", "theme"}, {"handler", "7"}},
         "invalid channel value `7`, expected a string in the `__CHANNEL__:ID` format"},
        {"remove_listener", {{"event", "theme"}, {"channelId", 7}}, std::string(kAppEventsUnavailable)},
        {"remove_listener", {{"event", "theme"}, {"channelId", -1}},
         "invalid args `channelId` for command `remove_listener`: invalid value: integer `-1`, expected u32"},
    };
    for (const auto& [command, args, expected] : cases) {
        EXPECT_EQ(error_of(call(plugins, "app", command, args)), expected) << command << " " << args.dump();
    }
}

TEST(AppCommands, UngrantedCommandsAreUnknown) {
    transport::PluginStore plugins;
    install_app_commands(plugins, shell_facts());
    // Compares the dispatch result directly, since value_of and error_of expect a handled call and
    // would report a failure here.
    for (const char* command : {"app_hide", "app_show", "default_window_icon", "set_app_theme"}) {
        EXPECT_EQ(call(plugins, "app", command).result, transport::PluginCall::unknown_command) << command;
    }
}

}  // namespace
}  // namespace kestrona::commands
