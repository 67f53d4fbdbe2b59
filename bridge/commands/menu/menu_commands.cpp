/*
 * Registers the menu command names with one shared handler from unavailable_commands, which is
 * given a single message for them all.
 */
#include "bridge/commands/menu/menu_commands.h"

#include "bridge/commands/support/unavailable_plugin.h"

namespace kestrona::commands {

void install_menu_commands(transport::PluginStore& plugins) {
    // These 22 names match the "plugin:menu|" keys granted in resolved_tables.cpp; keep both lists
    // in step.
    plugins.add("menu", unavailable_commands(
                            {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
                             "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
                             "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
                             "set_checked", "set_enabled", "set_icon", "set_text", "text"},
                            std::string(kMenuUnavailable)));
}

}  // namespace kestrona::commands
