#include "src/window/context_menu/zoom_items.h"

#include <cmath>

#include "platform/i18n/i18n.h"
#include "src/window/zoom/zoom_keys.h"
#include "src/window/zoom/zoom_ladder.h"

namespace kestrona::window::context_menu {
namespace {

using zoom::ZoomAction;

void on_zoom_in(GSimpleAction*, GVariant*, gpointer webview) {
    zoom::step_zoom(WEBKIT_WEB_VIEW(webview), ZoomAction::in);
}

void on_zoom_out(GSimpleAction*, GVariant*, gpointer webview) {
    zoom::step_zoom(WEBKIT_WEB_VIEW(webview), ZoomAction::out);
}

void on_zoom_reset(GSimpleAction*, GVariant*, gpointer webview) {
    zoom::step_zoom(WEBKIT_WEB_VIEW(webview), ZoomAction::reset);
}

bool same_zoom_level(double a, double b) { return std::abs(a - b) < 0.001; }

WebKitContextMenuItem* zoom_menu_item(const char* name, const char* label, GCallback activate, bool enabled,
                                 WebKitWebView* webview) {
    g_autoptr(GSimpleAction) action = g_simple_action_new(name, nullptr);
    g_simple_action_set_enabled(action, enabled);
    // Tied to the view: a menu item outliving the view does nothing.
    g_signal_connect_object(action, "activate", activate, webview, G_CONNECT_DEFAULT);
    // The item holds the action for as long as the menu lives.
    return webkit_context_menu_item_new_from_gaction(G_ACTION(action), label, nullptr);
}

}  // namespace

void add_zoom_items(WebKitContextMenu* menu, WebKitWebView* webview) {
    const double level = webkit_web_view_get_zoom_level(webview);
    if (webkit_context_menu_get_n_items(menu) > 0) {
        webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    }
    // TRANSLATORS: the last three items of every right-click menu, which change the size of the
    // page one step as Ctrl with + and - do.
    webkit_context_menu_append(menu, zoom_menu_item(zoom_in_action, _("Zoom In"), G_CALLBACK(on_zoom_in),
                                                    !same_zoom_level(zoom::zoom_in(level), level), webview));
    webkit_context_menu_append(menu, zoom_menu_item(zoom_out_action, _("Zoom Out"), G_CALLBACK(on_zoom_out),
                                                    !same_zoom_level(zoom::zoom_out(level), level), webview));
    // TRANSLATORS: brings the page back to its normal size (100 %).
    webkit_context_menu_append(menu, zoom_menu_item(zoom_reset_action, _("Reset Zoom"), G_CALLBACK(on_zoom_reset),
                                                    !same_zoom_level(level, zoom::default_zoom), webview));
}

}  // namespace kestrona::window::context_menu
