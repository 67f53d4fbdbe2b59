/*
 * Installs the image, resources and menu commands into one plug-in store and calls them by name,
 * expecting each listed command to exist and yet answer with its group's fixed error text. A name
 * outside the lists has to give unknown_command, and a plug-in that nobody installed
 * unknown_plugin, so the three ways a call can fail stay distinct.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/commands/image/image_commands.h"
#include "bridge/commands/menu/menu_commands.h"
#include "bridge/commands/resources/resources_commands.h"
#include "tests/commands/command_test_support.h"

namespace kestrona::commands {
namespace {

using testing::call;
using testing::error_of;

struct Group {
    std::string plugin;
    std::vector<std::string> granted;
    // Only a view: the text has to outlive the table, as the constants used below do.
    std::string_view message;
};

TEST(UnavailableCommands, EveryGrantedCommandFailsWithItsGroupsMessage) {
    transport::PluginStore plugins;
    install_image_commands(plugins);
    install_resources_commands(plugins);
    install_menu_commands(plugins);
    const std::vector<Group> groups{
        {"image", {"from_bytes", "from_path", "new", "rgba", "size"}, kImageUnavailable},
        {"resources", {"close"}, kResourcesUnavailable},
        {"menu",
         {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
          "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
          "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
          "text"},
         kMenuUnavailable},
    };
    for (const Group& group : groups) {
        for (const std::string& command : group.granted) {
            EXPECT_EQ(error_of(call(plugins, group.plugin, command)), group.message) << group.plugin << "|" << command;
        }
        // Without this, a store that gave the group's message for whatever name it was asked would
        // pass the loop above.
        EXPECT_EQ(call(plugins, group.plugin, "no_such_command").result, transport::PluginCall::unknown_command);
    }
}

TEST(UnavailableCommands, ThereIsNoTrayPlugin) {
    transport::PluginStore plugins;
    install_image_commands(plugins);
    install_resources_commands(plugins);
    install_menu_commands(plugins);
    EXPECT_EQ(call(plugins, "tray", "new").result, transport::PluginCall::unknown_plugin);
}

}  // namespace
}  // namespace kestrona::commands
