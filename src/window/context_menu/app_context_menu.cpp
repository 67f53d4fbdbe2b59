#include "src/window/context_menu/app_context_menu.h"

#include <string>
#include <vector>

#include "desktop/opener/open.h"
#include "platform/i18n/i18n.h"
#include "src/window/context_menu/menu_filter.h"
#include "src/window/context_menu/menu_trace.h"
#include "src/window/context_menu/zoom_items.h"

namespace kestrona::window::context_menu {
namespace {

void on_open_in_browser(GSimpleAction*, GVariant* address, gpointer) {
    // As for a click on the link: whatever happens to the browser, nobody is told.
    opener::open_in_background(g_variant_get_string(address, nullptr));
}

WebKitContextMenuItem* open_in_browser_item(const std::string& address) {
    g_autoptr(GSimpleAction) action = g_simple_action_new(open_in_browser_action, G_VARIANT_TYPE_STRING);
    g_signal_connect(action, "activate", G_CALLBACK(on_open_in_browser), nullptr);
    // The item holds the action, and the address as the action's target, for as long as the
    // menu lives.
    // TRANSLATORS: an item of the right-click menu on a link to another site; GNOME Web and
    // the web engine's own menu call the items beside it "Open Link" and "Copy Link".
    return webkit_context_menu_item_new_from_gaction(G_ACTION(action), _("Open Link in Browser"),
                                                     g_variant_new_string(address.c_str()));
}

gboolean on_context_menu(WebKitWebView* webview, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult* hit,
                         gpointer host) {
    const char* link = webkit_hit_test_result_context_is_link(hit) ? webkit_hit_test_result_get_link_uri(hit) : nullptr;
    shape_context_menu(menu, link, *static_cast<const std::string*>(host));
    add_zoom_items(menu, webview);
    trace_menu_shown(menu);
    return FALSE;
}

void on_context_menu_dismissed(WebKitWebView*, gpointer) { trace_menu_closed(); }

void delete_host(gpointer host) { delete static_cast<std::string*>(host); }

}  // namespace

void shape_context_menu(WebKitContextMenu* menu, const char* link_address, std::string_view app_host) {
    const Link link = judge_link(link_address, app_host);
    // Copied first: removing an item changes the menu's own list.
    std::vector<WebKitContextMenuItem*> items;
    std::vector<MenuEntry> entries;
    for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
        items.push_back(item);
        entries.push_back({webkit_context_menu_item_get_stock_action(item),
                           webkit_context_menu_item_is_separator(item) != FALSE});
    }
    const std::vector<bool> kept = kept_entries(entries, link.place);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!kept[i]) webkit_context_menu_remove(menu, items[i]);
    }
    // First, where "Open Link" stands in the engine's menu for a link.
    if (link.place == LinkPlace::leaves_for_browser) webkit_context_menu_prepend(menu, open_in_browser_item(link.address));
}

void shape_context_menus(WebKitWebView* webview, std::string_view app_host) {
    auto* host = new std::string(app_host);  // lives as long as the view
    g_object_set_data_full(G_OBJECT(webview), "kestrona-context-menu-host", host, delete_host);
    g_signal_connect(webview, "context-menu", G_CALLBACK(on_context_menu), host);
    g_signal_connect(webview, "context-menu-dismissed", G_CALLBACK(on_context_menu_dismissed), nullptr);
}

}  // namespace kestrona::window::context_menu
