// Bringing the running instance's window to the user when a later start hands over to it.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace kestrona::instance {

// Shows the window (restoring it when it is minimised), raises it and gives it the focus. On
// Wayland the compositor grants the focus for the activation token of the start that asked, when
// there is one. On X11, GTK has already taken the start's startup id (and the time of the user's
// action inside it) from the hand-over's platform data, which is what window managers weigh
// against focus stealing.
void raise_window(GtkWindow* window, const std::optional<std::string>& activation_token);

// The same for a click the user made in the desktop's own interface, such as on one of the
// shell's notifications, which the desktop reports without a token its compositor accepts (see
// compositor_launch.h). On X11 GTK has taken the time of the click from the report.
void raise_window_for_desktop_click(GtkWindow* window);

}  // namespace kestrona::instance
