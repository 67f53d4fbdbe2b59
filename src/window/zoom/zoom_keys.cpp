#include "src/window/zoom/zoom_keys.h"

#include <cmath>
#include <string>

#include "bridge/webview/document_start_scripts.h"
#include "resources/bundle.h"
#include "src/window/zoom/zoom_input.h"
#include "src/window/zoom/zoom_ladder.h"

namespace kestrona::window::zoom {

void step_zoom(WebKitWebView* webview, ZoomAction action) {
    const double level = webkit_web_view_get_zoom_level(webview);
    switch (action) {
        case ZoomAction::in:
            webkit_web_view_set_zoom_level(webview, zoom_in(level));
            break;
        case ZoomAction::out:
            webkit_web_view_set_zoom_level(webview, zoom_out(level));
            break;
        case ZoomAction::reset:
            webkit_web_view_set_zoom_level(webview, default_zoom);
            break;
    }
}

namespace {

constexpr const char* wheel_key = "kestrona-wheel-zoom";
// The script world and message handler through which the shell hears the Ctrl-wheel turns a page
// left alone (resources/js/zoom/wheel-zoom.js); a world of the shell's own, so that no script of
// the page can post to it.
constexpr const char* wheel_world = "kestrona-zoom";
constexpr const char* wheel_handler = "kestronaWheelZoom";

gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
    const auto action = zoom_key(event->keyval, static_cast<GdkModifierType>(event->state));
    if (!action) return FALSE;
    step_zoom(WEBKIT_WEB_VIEW(widget), *action);
    return TRUE;
}

gboolean on_scroll(GtkWidget* widget, GdkEventScroll* event, gpointer data) {
    const auto modifiers = event->state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
    if (modifiers != GDK_CONTROL_MASK) return FALSE;
    // With Ctrl held the wheel zooms and never scrolls, even between two steps of a touchpad.
    if (const auto action = static_cast<WheelZoom*>(data)->scroll(event->direction, event->delta_y)) {
        step_zoom(WEBKIT_WEB_VIEW(widget), *action);
    }
    return TRUE;
}

void on_page_wheel(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer webview) {
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    if (!jsc_value_is_number(value)) return;
    const double delta_y = jsc_value_to_double(value);
    auto* wheel = static_cast<WheelZoom*>(g_object_get_data(G_OBJECT(webview), wheel_key));
    if (wheel == nullptr || !std::isfinite(delta_y)) return;
    if (const auto action = wheel->scroll(GDK_SCROLL_SMOOTH, delta_y)) step_zoom(WEBKIT_WEB_VIEW(webview), *action);
}

// Without the handler the shell still zooms with the turns that scroll nothing (they come back
// to the view); a turn over a page that can scroll then scrolls it.
void listen_for_page_wheel(WebKitWebView* webview) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(webview);
    const auto script = resources::lookup_text("js/zoom/wheel-zoom.js");
    if (!script ||
        !webkit_user_content_manager_register_script_message_handler_in_world(content, wheel_handler, wheel_world)) {
        return;
    }
    bridge::install_world_script(content, *script, wheel_world, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    const std::string signal = std::string{"script-message-received::"} + wheel_handler;
    g_signal_connect_object(content, signal.c_str(), G_CALLBACK(on_page_wheel), webview, G_CONNECT_DEFAULT);
}

void delete_wheel(gpointer wheel) { delete static_cast<WheelZoom*>(wheel); }

}  // namespace

void watch_zoom_keys(WebKitWebView* webview) {
    // The wheel's pending touchpad turn lives as long as the view.
    auto* wheel = new WheelZoom();
    g_object_set_data_full(G_OBJECT(webview), wheel_key, wheel, delete_wheel);
    // Run after the view's own handlers. The view hands every key press and wheel turn to the page
    // first and stops it there; only one the page did not take comes back to the view a second
    // time, and only then does the view let it through to these.
    g_signal_connect_after(webview, "key-press-event", G_CALLBACK(on_key_press), nullptr);
    g_signal_connect_after(webview, "scroll-event", G_CALLBACK(on_scroll), wheel);
    // A turn the page leaves alone over something that scrolls would scroll it, which counts as
    // taken and never comes back: the shell's own script world tells of those.
    listen_for_page_wheel(webview);
}

}  // namespace kestrona::window::zoom
