/*
 * Maps plug-in names to handlers and keeps one separate handler for application commands. One
 * mutex guards both and stays held while a handler runs, so handlers run one at a time and a slow
 * one delays other callers. Handlers with long work should hand it on and return, as the event
 * plug-in does with its pool.
 */
#include "bridge/transport/plugin_store.h"

#include <algorithm>

namespace kestrona::transport {

void PluginStore::add(std::string name, CommandHandler handler) {
    const std::lock_guard lock(mutex_);
    // Names are not checked for duplicates. The search in call_plugin starts at the front, so the
    // handler added first under a name is the one that runs.
    plugins_.emplace_back(std::move(name), std::move(handler));
}

void PluginStore::set_application_handler(CommandHandler handler) {
    const std::lock_guard lock(mutex_);
    application_ = std::move(handler);
}

PluginCall PluginStore::call_plugin(std::string_view plugin, const std::shared_ptr<events::PageHost>& webview,
                                    std::string_view command, const RequestBody& body, const HeaderMap& headers,
                                    const ReplyHandle& reply, std::span<const access::CommandRule> rules) const {
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(plugins_.begin(), plugins_.end(),
                                    [plugin](const auto& entry) { return entry.first == plugin; });
    if (found == plugins_.end()) return PluginCall::unknown_plugin;
    // An empty handler is not called; it counts as one that does not know the command.
    if (!found->second || !found->second(webview, command, body, headers, reply, rules)) {
        return PluginCall::unknown_command;
    }
    return PluginCall::handled;
}

bool PluginStore::call_application(const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                                   const RequestBody& body, const HeaderMap& headers, const ReplyHandle& reply,
                                   std::span<const access::CommandRule> rules) const {
    const std::lock_guard lock(mutex_);
    // Without an application handler the result is false, which dispatch reports as a command not
    // found.
    return application_ && application_(webview, command, body, headers, reply, rules);
}

std::vector<std::string> PluginStore::names() const {
    const std::lock_guard lock(mutex_);
    // The names are copied, so the caller can use them after the lock is released.
    std::vector<std::string> names;
    names.reserve(plugins_.size());
    for (const auto& entry : plugins_) names.push_back(entry.first);
    return names;
}

}  // namespace kestrona::transport
