// Command keys as the bridge names them: "plugin:" + plug-in name + "|" + command. Keys are
// compared as exact, case-sensitive byte strings everywhere in access control.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrona::access {

inline constexpr std::string_view kPluginPrefix = "plugin:";

// The channel-data fetch command: the transport's own plumbing, never subject to access control.
inline constexpr std::string_view kChannelFetchKey = "plugin:__BRIDGE_CHANNEL__|fetch";

// The global-scope key under which commands that are not plug-in commands find their scope.
inline constexpr std::string_view kAppScopeKey = "__app-acl__";

[[nodiscard]] bool is_plugin_command(std::string_view key);

// The plug-in name of a plug-in command (the text between the prefix and the first "|", or the
// whole rest when there is no "|"); nothing for an application command.
[[nodiscard]] std::optional<std::string_view> plugin_name(std::string_view key);

// The global-scope key of a command: its plug-in name, or "__app-acl__".
[[nodiscard]] std::string_view scope_owner(std::string_view key);

// The key of command `command` of plug-in `plugin`.
[[nodiscard]] std::string command_key(std::string_view plugin, std::string_view command);

// The text a page receives when a command is refused.
[[nodiscard]] std::string refusal_message(std::string_view key);

}  // namespace kestrona::access
