/*
 * Registers "resources" with a handler that rejects "close" with a fixed message and leaves other
 * names unclaimed.
 */
#include "bridge/commands/resources/resources_commands.h"

#include "bridge/commands/support/unavailable_plugin.h"

namespace kestrona::commands {

void install_resources_commands(transport::PluginStore& plugins) {
    plugins.add("resources", unavailable_commands({"close"}, std::string(kResourcesUnavailable)));
}

}  // namespace kestrona::commands
