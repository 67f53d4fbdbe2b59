#include "src/window/window_background.h"

namespace kestrona::window {
namespace {

// Runs before the window's own drawing, which (the window being app-paintable) draws only the
// children on top of this.
gboolean on_draw(GtkWidget*, cairo_t* cr, gpointer) {
    gdk_cairo_set_source_rgba(cr, &product_background);
    cairo_paint(cr);
    return FALSE;
}

}  // namespace

void use_product_background(GtkWindow* window, WebKitWebView* webview) {
    // App-paintable: the theme's window background is not drawn, so nothing light is ever shown
    // under or before the web view.
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    g_signal_connect(window, "draw", G_CALLBACK(on_draw), nullptr);
    webkit_web_view_set_background_color(webview, &product_background);
}

}  // namespace kestrona::window
