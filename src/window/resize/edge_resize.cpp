/*
 * Turns a primary press or the start of a touch near the window's edge into a resize drag run by
 * the window manager. Both handlers sit on the web view; the touch one builds a button press and
 * passes it to the other, so the same conditions decide for both. No state is kept between events.
 */
#include "src/window/resize/edge_resize.h"

#include "src/window/resize/resize_edge.h"

#include <gtk/gtk.h>

namespace kestrona::window {
namespace {

gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer) {
    // GDK reports double and triple clicks with event types of their own; those go on to the page.
    if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return FALSE;
    GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(widget));
    if (gtk_window_get_decorated(window) || !gtk_window_get_resizable(window) || gtk_window_is_maximized(window)) {
        return FALSE;
    }
    int window_x = 0, window_y = 0, width = 0, height = 0;
    gtk_window_get_position(window, &window_x, &window_y);
    gtk_window_get_size(window, &width, &height);
    // Root coordinates less the window's origin: a press at x_root 103 with the window at 100
    // gives 3, inside the left border at scale 1.
    const auto edge = resize_edge_at(event->x_root - window_x, event->y_root - window_y, width, height,
                                     gtk_widget_get_scale_factor(widget));
    if (!edge) return FALSE;
    gtk_window_begin_resize_drag(window, *edge, static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                                 static_cast<gint>(event->y_root), event->time);
    // TRUE ends the signal's emission, so the view's own handler does not get the press.
    return TRUE;
}

gboolean on_touch(GtkWidget* widget, GdkEventTouch* event, gpointer) {
    if (event->type != GDK_TOUCH_BEGIN) return FALSE;
    // Zeroed first, then given just the fields on_button_press reads.
    GdkEventButton press{};
    press.type = GDK_BUTTON_PRESS;
    press.button = GDK_BUTTON_PRIMARY;
    press.x_root = event->x_root;
    press.y_root = event->y_root;
    press.time = event->time;
    return on_button_press(widget, &press, nullptr);
}

}  // namespace

void resize_from_window_edges(WebKitWebView* webview) {
    g_signal_connect(webview, "button-press-event", G_CALLBACK(on_button_press), nullptr);
    g_signal_connect(webview, "touch-event", G_CALLBACK(on_touch), nullptr);
}

}  // namespace kestrona::window
