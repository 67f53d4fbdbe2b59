// The "resources" plug-in. Its one command closes a resource handle; the shell never hands a
// page any handle (images, menus and trays do not exist here), so there is nothing to close.
#pragma once

#include <string_view>

#include "bridge/transport/plugin_store.h"

namespace kestrona::commands {

inline constexpr std::string_view kResourcesUnavailable = "resource handles are not available in this shell";

void install_resources_commands(transport::PluginStore& plugins);

}  // namespace kestrona::commands
