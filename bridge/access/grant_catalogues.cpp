/*
 * Builds the catalogue of what can be granted, one entry per namespace, from literal lists of
 * command names. command_catalog turns each name into an allow and a deny permission and attaches
 * the default set; two namespaces need more than that, "core" with its set of sets and "opener"
 * with a permission that carries scope data. Listing a command here grants nothing by itself: a
 * capability has to name its permission, or a set that contains it. The maps are built afresh on
 * each call, so a caller owns its result.
 */
#include "bridge/access/grant_catalogues.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace kestrona::access {
namespace {

using Names = std::initializer_list<std::string_view>;

// Permission identifiers spell a command with "-" where the command has "_".
std::string permission_suffix(std::string_view command) {
    // The command "set_app_theme" gives "set-app-theme", hence the permission
    // "allow-set-app-theme". The command lists below use underscores and the default sets use
    // hyphens, so a name copied from one to the other has to be respelled.
    std::string suffix(command);
    std::ranges::replace(suffix, '_', '-');
    return suffix;
}

// A namespace in which every command X has "allow-X" and "deny-X" and nothing else, with the
// default set listed by local identifier.
GrantCatalog command_catalog(Names commands, Names default_set) {
    // Nothing checks the default set against the permissions made from the commands, so a misspelt
    // entry would go unnoticed here. The two lists are independent: a new command gets its pair of
    // permissions at once, but joins the default set only when its "allow-" name is added there
    // too.
    GrantCatalog catalog;
    for (std::string_view command : commands) {
        const std::string suffix = permission_suffix(command);
        // The permission keeps the command in its original spelling, because that is the form
        // command keys use; only the identifier is respelled.
        NamedGrant allow{.identifier = "allow-" + suffix, .commands_allowed = {std::string(command)}};
        NamedGrant deny{.identifier = "deny-" + suffix, .commands_denied = {std::string(command)}};
        // The map key is copied from the identifier before the grant is moved into the value,
        // since a pair builds its first member first. A command listed twice would keep its first
        // pair, as emplace leaves an existing entry alone.
        catalog.permissions.emplace(allow.identifier, std::move(allow));
        catalog.permissions.emplace(deny.identifier, std::move(deny));
    }
    catalog.default_set = GrantSet{.identifier = "default", .permissions = {default_set.begin(), default_set.end()}};
    return catalog;
}

}  // namespace

std::string namespace_plugin(std::string_view ns) {
    constexpr std::string_view core_prefix = "core:";
    // "core:window" becomes "window" and "opener" stays as it is. Plain "core" also stays whole,
    // because it lacks the colon that the prefix requires.
    return std::string(ns.starts_with(core_prefix) ? ns.substr(core_prefix.size()) : ns);
}

GrantCatalogues grant_catalogues() {
    GrantCatalogues catalogues;

    // "core" holds no command of its own: its default set stands for the default sets of the
    // core namespaces, named in full.
    GrantCatalog core;
    // These names are in full because a name without a colon would be looked for in "core" itself,
    // which has no permissions. A new core namespace must be added to this list as well, or
    // "core:default" will not cover it.
    core.default_set = GrantSet{
        .identifier = "default",
        .permissions = {"core:path:default", "core:event:default", "core:window:default", "core:webview:default",
                        "core:app:default", "core:image:default", "core:resources:default", "core:menu:default",
                        "core:tray:default"}};
    catalogues.emplace("core", std::move(core));

    // The default set takes 8 of the 15 commands: reading names, versions and the like, and the
    // listener pair. Hiding or showing the application, changing its theme or dock visibility, and
    // touching data stores need a grant of their own.
    catalogues.emplace(
        "core:app",
        command_catalog({"app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers",
                         "identifier", "name", "register_listener", "remove_data_store", "remove_listener",
                         "set_app_theme", "set_dock_visibility", "supports_multiple_windows", "bridge_version",
                         "version"},
                        {"allow-version", "allow-name", "allow-bridge-version", "allow-identifier", "allow-bundle-type",
                         "allow-register-listener", "allow-remove-listener", "allow-supports-multiple-windows"}));

    catalogues.emplace("core:event", command_catalog({"emit", "emit_to", "listen", "unlisten"},
                                                     {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));

    catalogues.emplace("core:image",
                       command_catalog({"from_bytes", "from_path", "new", "rgba", "size"},
                                       {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"}));

    // All 22 commands are in the default set, so a command added to the first list needs its
    // "allow-" name in the second to keep that true.
    catalogues.emplace(
        "core:menu",
        command_catalog(
            {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
             "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
             "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
             "set_text", "text"},
            {"allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove", "allow-remove-at",
             "allow-items", "allow-get", "allow-popup", "allow-create-default", "allow-set-as-app-menu",
             "allow-set-as-window-menu", "allow-text", "allow-set-text", "allow-is-enabled", "allow-set-enabled",
             "allow-set-accelerator", "allow-set-as-windows-menu-for-nsapp", "allow-set-as-help-menu-for-nsapp",
             "allow-is-checked", "allow-set-checked", "allow-set-icon"}));

    catalogues.emplace(
        "core:path",
        command_catalog({"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                         "resolve_directory"},
                        {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname",
                         "allow-extname", "allow-basename", "allow-is-absolute"}));

    // This "close" is a different command from the one in "core:window": the namespace sets them
    // apart, as "plugin:resources|close" and "plugin:window|close". Allowing one does not allow
    // the other.
    catalogues.emplace("core:resources", command_catalog({"close"}, {"allow-close"}));

    catalogues.emplace(
        "core:tray",
        command_catalog({"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                         "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
                         "set_title", "set_tooltip", "set_visible"},
                        {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
                         "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
                         "allow-set-icon-as-template", "allow-set-icon-with-as-template",
                         "allow-set-show-menu-on-left-click"}));

    // Of the 18 commands only four are granted by default: three that read the web views, their
    // position or their size, and the devtools toggle. Creating, moving, closing or printing a web
    // view is left to explicit grants.
    catalogues.emplace(
        "core:webview",
        command_catalog({"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
                         "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
                         "set_webview_background_color", "set_webview_focus", "set_webview_position",
                         "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
                         "webview_show", "webview_size"},
                        {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                         "allow-internal-toggle-devtools"}));

    // The default set holds the queries and "internal_toggle_maximize", but no other command that
    // changes a window. "close", "minimize", "start_dragging" and "toggle_maximize" are therefore
    // named one by one in shell_capabilities; adding them to this set would make those entries
    // redundant for local pages, while the remote page, which is not given "core:default", would
    // still need them.
    catalogues.emplace(
        "core:window",
        command_catalog(
            {"activity_name", "available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
             "destroy", "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize",
             "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
             "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible",
             "maximize", "minimize", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
             "request_user_attention", "scale_factor", "scene_identifier", "set_always_on_bottom",
             "set_always_on_top", "set_background_color", "set_badge_count", "set_badge_label", "set_closable",
             "set_content_protected", "set_cursor_grab", "set_cursor_icon", "set_cursor_position",
             "set_cursor_visible", "set_decorations", "set_effects", "set_enabled", "set_focus", "set_focusable",
             "set_fullscreen", "set_icon", "set_ignore_cursor_events", "set_max_size", "set_maximizable",
             "set_min_size", "set_minimizable", "set_overlay_icon", "set_position", "set_progress_bar",
             "set_resizable", "set_shadow", "set_simple_fullscreen", "set_size", "set_size_constraints",
             "set_skip_taskbar", "set_theme", "set_title", "set_title_bar_style", "set_visible_on_all_workspaces",
             "show", "start_dragging", "start_resize_dragging", "theme", "title", "toggle_maximize", "unmaximize",
             "unminimize"},
            {"allow-get-all-windows", "allow-scale-factor", "allow-inner-position", "allow-outer-position",
             "allow-inner-size", "allow-outer-size", "allow-is-fullscreen", "allow-is-minimized", "allow-is-maximized",
             "allow-is-focused", "allow-is-decorated", "allow-is-resizable", "allow-is-maximizable",
             "allow-is-minimizable", "allow-is-closable", "allow-is-visible", "allow-is-enabled", "allow-title",
             "allow-current-monitor", "allow-primary-monitor", "allow-monitor-from-point", "allow-available-monitors",
             "allow-cursor-position", "allow-theme", "allow-is-always-on-top", "allow-activity-name",
             "allow-scene-identifier", "allow-internal-toggle-maximize"}));

    // Only reading the current link is granted by default; registering, unregistering and asking
    // about a registration are not.
    catalogues.emplace("deep-link", command_catalog({"get_current", "is_registered", "register", "unregister"},
                                                    {"allow-get-current"}));

    // The opener's default set also grants the addresses its commands may open: a permission that
    // allows no command and carries only scope data.
    GrantCatalog opener = command_catalog({"open_path", "open_url", "reveal_item_in_dir"},
                                          {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"});
    // Each entry is an object with a "url" text, the form decode_opener_scope_entry requires. None
    // has an "app" member, so the program rule of each stays at its default.
    NamedGrant default_urls{
        .identifier = "allow-default-urls",
        .scope_allow = std::vector<ScopeItem>{ScopeItem::object({{"url", "mailto:*"}}),
                                              ScopeItem::object({{"url", "tel:*"}}),
                                              ScopeItem::object({{"url", "http://*"}}),
                                              ScopeItem::object({{"url", "https://*"}})},
    };
    // The default set above already names "allow-default-urls", which command_catalog does not
    // create, so this step must come before the catalogue is moved away. Without it the set would
    // name a permission that does not exist. The opener ends up with seven permissions: three
    // pairs and this one.
    opener.permissions.emplace(default_urls.identifier, std::move(default_urls));
    catalogues.emplace("opener", std::move(opener));

    return catalogues;
}

}  // namespace kestrona::access
