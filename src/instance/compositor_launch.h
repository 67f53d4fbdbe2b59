// A launch announced to a GNOME compositor on Wayland, for a window of this process to take the
// focus with. GNOME Shell 43 activates a notification's action with a startup id that names only
// a time ("_TIME<n>"), which its compositor does not accept as an activation token, so a window
// raised for a click on one of the shell's notifications would be refused. The compositor's own
// extension (gtk_shell1, the request a toolkit sends when it launches a program) registers a
// launch of now under an id of ours; the window's focus request then carries that id.
#pragma once

#include <gdk/gdk.h>

#include <optional>
#include <string>

namespace kestrona::instance {

// The id of the launch, or nothing when the display is not Wayland or its compositor offers no
// such extension.
[[nodiscard]] std::optional<std::string> announce_launch_to_compositor(GdkDisplay* display);

}  // namespace kestrona::instance
