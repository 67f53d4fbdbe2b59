/*
 * Assembles the bridge's page scripts from the bundled resources as a list of ready-to-evaluate
 * texts. Some scripts are passed on as they are; others are wrapped in a call that hands them
 * their settings as JSON. The first resource that can't be found ends the work, and its path is
 * the error.
 */
#include "tests/pagescripts/page_scripts.h"

#include <nlohmann/json.hpp>

#include <optional>

#include "resources/bundle.h"

namespace kestrona::pagescripts {
namespace {

// A script with a JSON argument is a parenthesised function expression; calling it with the
// value keeps data out of the script's own text.
std::string called_with(const std::string& function_expression, const nlohmann::json& argument) {
    return function_expression + "(" + argument.dump(-1, ' ', true) + ");";
}

}  // namespace

std::expected<std::vector<std::string>, std::string> page_scripts(const ScriptValues& values) {
    struct Entry {
        std::string_view path;
        // Without a value the text goes out unchanged; a JSON null would still count as an
        // argument and produce a call.
        std::optional<nlohmann::json> argument;
    };
    std::vector<Entry> entries{
        {"js/bridge/ipc-message.js", std::nullopt},
        {"js/bridge/bootstrap.js", std::nullopt},
        {"js/bridge/transport.js",
         nlohmann::json{{"key", values.invoke_key},
                        {"platform", "linux"},
                        {"channelFetchCommand", "plugin:__BRIDGE_CHANNEL__|fetch"}}},
        {"js/bridge/metadata.js",
         nlohmann::json{{"currentWindow", {{"label", values.window_label}}},
                        {"currentWebview", {{"label", values.webview_label}}}}},
        {"js/bridge/core.js", nlohmann::json{{"pattern", "brownfield"}, {"freezePrototype", false}}},
        {"js/plugins/path-constants.js", std::nullopt},
        {"js/plugins/event-unregister.js", std::nullopt},
        {"js/plugins/drag-region.js", std::nullopt},
        {"js/api/core.js", std::nullopt},
        {"js/api/deep-link.js", std::nullopt},
        {"js/api/opener.js", std::nullopt},
    };
    // Appended last, so the optional script never shifts the position of the others.
    if (values.zoom_keys) entries.push_back({"js/zoom-keys.js", std::nullopt});

    std::vector<std::string> scripts;
    // The result keeps the order of the entries.
    for (const Entry& entry : entries) {
        auto text = resources::lookup_text(entry.path);
        if (!text) return std::unexpected(std::string(entry.path));
        scripts.push_back(entry.argument ? called_with(*text, *entry.argument) : std::move(*text));
    }
    return scripts;
}

}  // namespace kestrona::pagescripts
