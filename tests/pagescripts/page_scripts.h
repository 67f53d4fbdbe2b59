// The bridge's page scripts in the order the shell installs them, each ready to run: the
// scripts that take values get them appended as one JSON argument, never spliced into their text.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::pagescripts {

// What differs between pages: the per-process invoke key, the labels, and whether the zoom-key
// script is present.
struct ScriptValues {
    std::string invoke_key;
    std::string window_label = "main";
    std::string webview_label = "main";
    bool zoom_keys = false;
};

// Every script, first to last, or the bundle path of the first one missing.
std::expected<std::vector<std::string>, std::string> page_scripts(const ScriptValues& values);

}  // namespace kestrona::pagescripts
