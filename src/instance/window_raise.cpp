#include "src/instance/window_raise.h"

#include "src/instance/compositor_launch.h"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace kestrona::instance {

void raise_window(GtkWindow* window, const std::optional<std::string>& activation_token) {
#ifdef GDK_WINDOWING_WAYLAND
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    // GTK 3 reads only the older startup id from the platform data; the token the desktop gives
    // today's Wayland launches is set here, and the next focus request of the window uses it.
    if (activation_token && GDK_IS_WAYLAND_DISPLAY(display)) {
        gdk_wayland_display_set_startup_notification_id(display, activation_token->c_str());
    }
#else
    (void)activation_token;
#endif
    gtk_window_present(window);
}

void raise_window_for_desktop_click(GtkWindow* window) {
    raise_window(window, announce_launch_to_compositor(gtk_widget_get_display(GTK_WIDGET(window))));
}

}  // namespace kestrona::instance
