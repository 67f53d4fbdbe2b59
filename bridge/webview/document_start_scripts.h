// The scripts every page of a web view receives at document start, in the top frame only.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace kestrona::bridge {

struct PageScriptOptions {
    std::string invoke_key;
    std::string window_label;
    std::string webview_label;
    std::string pattern = "brownfield";
    bool freeze_prototype = false;
    bool zoom_hotkeys = false;
    // The page API texts (core, deep link, opener), empty when the global page API is off.
    std::vector<std::string> api_scripts;
};

// The scripts in injection order. Values enter a script only as JSON arguments of its function.
[[nodiscard]] std::vector<std::string> page_scripts(const PageScriptOptions& options);

// Adds the scripts to a content manager as top-frame, document-start user scripts.
void install_page_scripts(WebKitUserContentManager* manager, const std::vector<std::string>& scripts);

// Adds one script as a document-start user script of the script world `world`, a world of the
// shell's own where no script of the page runs; in the top frame only unless `frames` says else.
void install_world_script(WebKitUserContentManager* manager, const std::string& source, const char* world,
                          WebKitUserContentInjectedFrames frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);

}  // namespace kestrona::bridge
