/*
 * Registers the five image command names with one shared handler from unavailable_commands, so
 * none has logic of its own here.
 */
#include "bridge/commands/image/image_commands.h"

#include "bridge/commands/support/unavailable_plugin.h"

namespace kestrona::commands {

void install_image_commands(transport::PluginStore& plugins) {
    plugins.add("image", unavailable_commands({"from_bytes", "from_path", "new", "rgba", "size"},
                                              std::string(kImageUnavailable)));
}

}  // namespace kestrona::commands
