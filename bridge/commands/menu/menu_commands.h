// The "menu" plug-in. The remote application draws its own menus; the shell has no native menu,
// so every command of the plug-in fails with one message.
#pragma once

#include <string_view>

#include "bridge/transport/plugin_store.h"

namespace kestrona::commands {

inline constexpr std::string_view kMenuUnavailable = "native menus are not available in this shell";

void install_menu_commands(transport::PluginStore& plugins);

}  // namespace kestrona::commands
