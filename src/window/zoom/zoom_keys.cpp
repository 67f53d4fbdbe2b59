#include "src/window/zoom/zoom_keys.h"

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

void delete_wheel(gpointer wheel) { delete static_cast<WheelZoom*>(wheel); }

}  // namespace

void watch_zoom_keys(WebKitWebView* webview) {
    // The wheel's pending touchpad turn lives as long as the view.
    auto* wheel = new WheelZoom();
    g_object_set_data_full(G_OBJECT(webview), "kestrona-wheel-zoom", wheel, delete_wheel);
    // Run after the view's own handlers. The view hands every key press and wheel turn to the page
    // first and stops it there; only one the page did not take comes back to the view a second
    // time, and only then does the view let it through to these.
    g_signal_connect_after(webview, "key-press-event", G_CALLBACK(on_key_press), nullptr);
    g_signal_connect_after(webview, "scroll-event", G_CALLBACK(on_scroll), wheel);
}

}  // namespace kestrona::window::zoom
