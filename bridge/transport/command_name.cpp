/*
 * Splits a prefixed command name into plug-in and command; a name without the prefix gives
 * nothing.
 */
#include "bridge/transport/command_name.h"

#include "bridge/access/command_key.h"

namespace kestrona::transport {

std::optional<PluginCommand> split_plugin_command(std::string_view name) {
    if (!name.starts_with(access::kPluginPrefix)) return std::nullopt;
    std::string_view rest = name.substr(access::kPluginPrefix.size());
    const std::size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return PluginCommand{rest, {}};
    const std::string_view plugin = rest.substr(0, bar);
    rest.remove_prefix(bar + 1);
    // A further bar ends the command: "fs|read|x" after the prefix gives "fs" and "read".
    return PluginCommand{plugin, rest.substr(0, rest.find('|'))};
}

}  // namespace kestrona::transport
