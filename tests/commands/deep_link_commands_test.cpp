/*
 * Sends deep-link plugin commands through a plugin store and compares their JSON answers or error
 * texts. The state behind the commands is configured with the one scheme `kestrona` and shared by
 * pointer, so a link that scan_launch_arguments stores before the commands are installed is what
 * get_current later answers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/commands/deep_link/deep_link_commands.h"
#include "desktop/launch_links/launch_argument_scan.h"
#include "tests/commands/command_test_support.h"

namespace kestrona::commands {
namespace {

using testing::call;
using testing::error_of;
using testing::json;
using testing::value_of;

// An EXPECT records a failure without leaving the function, so the result is tested again before
// it is dereferenced; a failed construction gives a null pointer.
std::shared_ptr<deep_link::DeepLinkState> shell_state() {
    auto state = deep_link::make_deep_link_state(json{{"desktop", {{"schemes", {"kestrona"}}}}}, "Kestrona");
    EXPECT_TRUE(state.has_value());
    return state ? std::shared_ptr<deep_link::DeepLinkState>(std::move(*state)) : nullptr;
}

TEST(DeepLinkCommands, GetCurrentIsNullWithoutALaunchLink) {
    transport::WorkerPool pool;
    transport::PluginStore plugins;
    install_deep_link_commands(plugins, pool, shell_state());
    EXPECT_EQ(value_of(call(plugins, "deep-link", "get_current")), nullptr);
}

TEST(DeepLinkCommands, GetCurrentAnswersTheStoredLink) {
    auto state = shell_state();
    deep_link::scan_launch_arguments(*state, std::vector<std::string>{"kestrona", "KESTRONA://auth?code=1"}, [](const json&) {});
    transport::WorkerPool pool;
    transport::PluginStore plugins;
    install_deep_link_commands(plugins, pool, state);
    EXPECT_EQ(value_of(call(plugins, "deep-link", "get_current")), json::array({"kestrona://auth?code=1"}));
    EXPECT_EQ(value_of(call(plugins, "deep-link", "get_current")), json::array({"kestrona://auth?code=1"}))
        << "reading does not clear the store";
}

TEST(DeepLinkCommands, RegistrationCommandsNeedAProtocol) {
    transport::WorkerPool pool;
    transport::PluginStore plugins;
    install_deep_link_commands(plugins, pool, shell_state());
    for (const std::string command : {"register", "unregister", "is_registered"}) {
        EXPECT_EQ(error_of(call(plugins, "deep-link", command)), "command " + command + " missing required key protocol");
        // A number is refused rather than turned into text, with wording distinct from that for an
        // absent key.
        EXPECT_EQ(error_of(call(plugins, "deep-link", command, json{{"protocol", 1}})),
                  "invalid args `protocol` for command `" + command + "`: invalid type: number, expected a string");
    }
    EXPECT_EQ(call(plugins, "deep-link", "open").result, transport::PluginCall::unknown_command);
}

}  // namespace
}  // namespace kestrona::commands
