#include "bridge/access/resolved_tables.h"

#include <array>

namespace kestrona::access {
namespace {

// Every key a local page in the window "main" may call: the default sets of the core namespaces,
// of "deep-link" and of "opener", plus the four title-bar commands of the window.
constexpr std::array kLocalKeys = {
    // app
    "plugin:app|bundle_type", "plugin:app|identifier", "plugin:app|name", "plugin:app|register_listener",
    "plugin:app|remove_listener", "plugin:app|supports_multiple_windows", "plugin:app|bridge_version",
    "plugin:app|version",
    // deep-link
    "plugin:deep-link|get_current",
    // event
    "plugin:event|emit", "plugin:event|emit_to", "plugin:event|listen", "plugin:event|unlisten",
    // image
    "plugin:image|from_bytes", "plugin:image|from_path", "plugin:image|new", "plugin:image|rgba",
    "plugin:image|size",
    // menu
    "plugin:menu|append", "plugin:menu|create_default", "plugin:menu|get", "plugin:menu|insert",
    "plugin:menu|is_checked", "plugin:menu|is_enabled", "plugin:menu|items", "plugin:menu|new", "plugin:menu|popup",
    "plugin:menu|prepend", "plugin:menu|remove", "plugin:menu|remove_at", "plugin:menu|set_accelerator",
    "plugin:menu|set_as_app_menu", "plugin:menu|set_as_help_menu_for_nsapp", "plugin:menu|set_as_window_menu",
    "plugin:menu|set_as_windows_menu_for_nsapp", "plugin:menu|set_checked", "plugin:menu|set_enabled",
    "plugin:menu|set_icon", "plugin:menu|set_text", "plugin:menu|text",
    // opener
    "plugin:opener|open_url", "plugin:opener|reveal_item_in_dir",
    // path
    "plugin:path|basename", "plugin:path|dirname", "plugin:path|extname", "plugin:path|is_absolute",
    "plugin:path|join", "plugin:path|normalize", "plugin:path|resolve", "plugin:path|resolve_directory",
    // resources
    "plugin:resources|close",
    // tray
    "plugin:tray|get_by_id", "plugin:tray|new", "plugin:tray|remove_by_id", "plugin:tray|set_icon",
    "plugin:tray|set_icon_as_template", "plugin:tray|set_icon_with_as_template", "plugin:tray|set_menu",
    "plugin:tray|set_show_menu_on_left_click", "plugin:tray|set_temp_dir_path", "plugin:tray|set_title",
    "plugin:tray|set_tooltip", "plugin:tray|set_visible",
    // webview
    "plugin:webview|get_all_webviews", "plugin:webview|internal_toggle_devtools", "plugin:webview|webview_position",
    "plugin:webview|webview_size",
    // window: the read-only queries and the double-click maximise of a drag region...
    "plugin:window|activity_name", "plugin:window|available_monitors", "plugin:window|current_monitor",
    "plugin:window|cursor_position", "plugin:window|get_all_windows", "plugin:window|inner_position",
    "plugin:window|inner_size", "plugin:window|internal_toggle_maximize", "plugin:window|is_always_on_top",
    "plugin:window|is_closable", "plugin:window|is_decorated", "plugin:window|is_enabled", "plugin:window|is_focused",
    "plugin:window|is_fullscreen", "plugin:window|is_maximizable", "plugin:window|is_maximized",
    "plugin:window|is_minimizable", "plugin:window|is_minimized", "plugin:window|is_resizable",
    "plugin:window|is_visible", "plugin:window|monitor_from_point", "plugin:window|outer_position",
    "plugin:window|outer_size", "plugin:window|primary_monitor", "plugin:window|scale_factor",
    "plugin:window|scene_identifier", "plugin:window|theme", "plugin:window|title",
    // ...and the title-bar commands, which the remote application may call as well.
    "plugin:window|close", "plugin:window|minimize", "plugin:window|start_dragging", "plugin:window|toggle_maximize",
};

// The only keys the remote application may call: what its own title bar needs.
constexpr std::array kRemoteKeys = {
    "plugin:window|close",
    "plugin:window|minimize",
    "plugin:window|start_dragging",
    "plugin:window|toggle_maximize",
};

// Every rule is bound to the shell's only window.
constexpr std::string_view kMainWindow = "main";

}  // namespace

ResolvedTables resolved_tables(std::string_view app_host) {
    ResolvedTables tables;
    for (std::string_view key : kLocalKeys) {
        tables.allowed[std::string(key)].push_back(UncompiledRule{.window_labels = {std::string(kMainWindow)}});
    }
    // Remote rules come after the local ones of the same key.
    const std::string remote_url = "https://" + std::string(app_host);
    for (std::string_view key : kRemoteKeys) {
        tables.allowed[std::string(key)].push_back(
            UncompiledRule{.remote_url = remote_url, .window_labels = {std::string(kMainWindow)}});
    }
    tables.global_scopes["opener"] = ScopeLists{
        .allow = {ScopeItem::object({{"url", "mailto:*"}}), ScopeItem::object({{"url", "tel:*"}}),
                  ScopeItem::object({{"url", "http://*"}}), ScopeItem::object({{"url", "https://*"}})},
    };
    return tables;
}

}  // namespace kestrona::access
