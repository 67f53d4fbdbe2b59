/*
 * Builds command keys and takes them apart again by plain text search, without checking that a
 * plug-in or command exists.
 */
#include "bridge/access/command_key.h"

namespace kestrona::access {

bool is_plugin_command(std::string_view key) { return key.starts_with(kPluginPrefix); }

std::optional<std::string_view> plugin_name(std::string_view key) {
    if (!is_plugin_command(key)) {
        return std::nullopt;
    }
    const std::string_view rest = key.substr(kPluginPrefix.size());
    // For "plugin:opener|open_url" the rest is "opener|open_url" and the bar is at 6, giving
    // "opener". The result is a view into the caller's key and must not outlive it.
    return rest.substr(0, rest.find('|'));
}

std::string_view scope_owner(std::string_view key) { return plugin_name(key).value_or(kAppScopeKey); }

std::string command_key(std::string_view plugin, std::string_view command) {
    std::string key(kPluginPrefix);
    key.append(plugin).append("|").append(command);
    return key;
}

std::string refusal_message(std::string_view key) {
    std::string message = "Command ";
    message.append(key).append(" not allowed by ACL");
    return message;
}

}  // namespace kestrona::access
