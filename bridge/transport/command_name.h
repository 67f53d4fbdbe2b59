// Taking a plug-in command name apart.
#pragma once

#include <optional>
#include <string_view>

namespace kestrona::transport {

struct PluginCommand {
    std::string_view plugin;
    // The text after the first "|", up to a second one; empty when there is no "|".
    std::string_view command;
};

// For "plugin:" + plug-in + "|" + command; nothing for an application command. Pieces after a
// second "|" are ignored here (access control, which sees the full name, refuses such names).
[[nodiscard]] std::optional<PluginCommand> split_plugin_command(std::string_view name);

}  // namespace kestrona::transport
