/*
 * Writes a menu's opening and closing as debug messages in one log domain: the opening line joins
 * what item_name gives for each item, and nothing is kept between calls.
 */
#include "src/window/context_menu/menu_trace.h"

#include <string>

namespace kestrona::window::context_menu {
namespace {

std::string item_name(WebKitContextMenuItem* item) {
    if (webkit_context_menu_item_is_separator(item)) return "-";
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    if (action == WEBKIT_CONTEXT_MENU_ACTION_CUSTOM) {
        GAction* custom = webkit_context_menu_item_get_gaction(item);
        // A custom item may carry no GAction, and its name can't be asked of a null one.
        return custom != nullptr ? g_action_get_name(custom) : "custom";
    }
    // The nick stays valid after the unref: the class of a type registered once is never freed.
    g_autoptr(GEnumClass) actions = static_cast<GEnumClass*>(g_type_class_ref(WEBKIT_TYPE_CONTEXT_MENU_ACTION));
    const GEnumValue* value = g_enum_get_value(actions, action);
    // A value the enum class doesn't list is written as its number, so the item still shows in the
    // trace.
    return value != nullptr ? value->value_nick : std::to_string(action);
}

}  // namespace

void trace_menu_shown(WebKitContextMenu* menu) {
    // Built only when someone reads the trace.
    if (!g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, menu_trace_domain)) {
        std::string names;
        for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
            names += ' ';
            names += item_name(WEBKIT_CONTEXT_MENU_ITEM(node->data));
        }
        // Each name brings its own leading space: a copy item and a separator give "shown: copy
        // -", an empty menu just "shown:".
        g_log(menu_trace_domain, G_LOG_LEVEL_DEBUG, "shown:%s", names.c_str());
    }
}

void trace_menu_closed() { g_log(menu_trace_domain, G_LOG_LEVEL_DEBUG, "closed"); }

}  // namespace kestrona::window::context_menu
