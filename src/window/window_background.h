// The product's background colour behind everything the page has not painted: the window's own
// surface, and the web view's base, which the engine shows before a document's first paint, between
// two documents and under a document without a background of its own. Without it the first frames of
// a start are the theme's light window background, then the engine's white.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace kestrona::window {

// #0c0c0c, the background of the shell's own splash page.
inline constexpr GdkRGBA product_background{12.0 / 255.0, 12.0 / 255.0, 12.0 / 255.0, 1.0};

// Call before the window is shown.
void use_product_background(GtkWindow* window, WebKitWebView* webview);

}  // namespace kestrona::window
