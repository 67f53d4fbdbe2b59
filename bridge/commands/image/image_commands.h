// The "image" plug-in. The shell keeps no image resources a page could create or read, so every
// command of the plug-in fails with one message.
#pragma once

#include <string_view>

#include "bridge/transport/plugin_store.h"

namespace kestrona::commands {

inline constexpr std::string_view kImageUnavailable = "image support is not available in this shell";

void install_image_commands(transport::PluginStore& plugins);

}  // namespace kestrona::commands
