#include "bridge/webview/document_start_scripts.h"

#include "resources/bundle.h"

#include <nlohmann/json.hpp>

namespace kestrona::bridge {
namespace {

std::string bundled(std::string_view path) { return resources::lookup_text(path).value_or(""); }

// A parameterised script is one function expression; it is called with its values as JSON,
// so no value is ever spliced into script text.
std::string called_with(std::string_view path, const nlohmann::json& argument) {
    auto function = bundled(path);
    if (function.empty()) return function;
    return function + "(" + argument.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + ");";
}

}  // namespace

std::vector<std::string> page_scripts(const PageScriptOptions& options) {
    std::vector<std::string> scripts;
    scripts.push_back(bundled("js/bridge/ipc-message.js"));
    scripts.push_back(bundled("js/bridge/bootstrap.js"));
    scripts.push_back(
        called_with("js/bridge/transport.js", {{"key", options.invoke_key},
                                               {"platform", "linux"},
                                               {"channelFetchCommand", "plugin:__BRIDGE_CHANNEL__|fetch"}}));
    scripts.push_back(called_with("js/bridge/metadata.js", {{"currentWindow", {{"label", options.window_label}}},
                                                            {"currentWebview", {{"label", options.webview_label}}}}));
    scripts.push_back(called_with("js/bridge/core.js",
                                  {{"pattern", options.pattern}, {"freezePrototype", options.freeze_prototype}}));

    // Plug-in scripts in plug-in order: the opener and the deep-link plug-in (none: links that
    // ask for a new tab are the shell's to answer, see src/window/new_windows/), then the
    // built-in groups path, event, window, web view, app, resources, image, menu, channel data.
    scripts.push_back(bundled("js/plugins/path-constants.js"));
    scripts.push_back(bundled("js/plugins/event-unregister.js"));
    scripts.push_back(bundled("js/plugins/drag-region.js"));

    scripts.insert(scripts.end(), options.api_scripts.begin(), options.api_scripts.end());
    if (options.zoom_hotkeys) scripts.push_back(bundled("js/zoom-keys.js"));
    std::erase_if(scripts, [](const std::string& script) { return script.empty(); });
    return scripts;
}

void install_page_scripts(WebKitUserContentManager* manager, const std::vector<std::string>& scripts) {
    for (const auto& source : scripts) {
        WebKitUserScript* script =
            webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
}

void install_world_script(WebKitUserContentManager* manager, const std::string& source, const char* world,
                          WebKitUserContentInjectedFrames frames) {
    WebKitUserScript* script =
        webkit_user_script_new_for_world(source.c_str(), frames,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
}

}  // namespace kestrona::bridge
