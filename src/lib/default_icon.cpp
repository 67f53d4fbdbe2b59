#include "src/lib/default_icon.h"

#include <gtk/gtk.h>

namespace kestrona::shell {

void set_default_window_icon(const manifest::WindowIcon& icon) {
    g_autoptr(GBytes) pixels = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                            icon.height, icon.width * 4);
    gtk_window_set_default_icon(pixbuf);
}

}  // namespace kestrona::shell
