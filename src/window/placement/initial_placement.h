// Gives the main window, before it is shown, the size, minimum, position and maximised state
// that fit the monitor it opens on (see initial_geometry.h for the rule).
#pragma once

#include <gtk/gtk.h>

namespace kestrona::window {

// The monitor is the one under the pointer: that is where the user just started the shell
// (a launcher, a browser handing over a link), and where window managers put new windows.
// Without a pointer position the primary monitor is used, then the first one. Without any
// monitor the window keeps the preferred size and the window manager places it.
void place_initially(GtkWindow* window);

}  // namespace kestrona::window
