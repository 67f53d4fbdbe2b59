// Gives the main window, before it is shown, the size, minimum, position and maximised state
// that fit the monitor it opens on: the saved ones where they fit (restored_geometry.h), else
// those of the size rule (initial_geometry.h).
#pragma once

#include <gtk/gtk.h>

#include "src/window/placement/window_state.h"

namespace kestrona::window {

// The monitor is the one under the pointer: that is where the user just started the shell
// (a launcher, a browser handing over a link), and where window managers put new windows.
// Without a pointer position the primary monitor is used, then the first one. Without any
// monitor the window keeps the preferred size and the window manager places it. A saved
// position that lies on a connected monitor opens the window on that monitor instead.
void place_initially(GtkWindow* window, placement::WindowState saved);

}  // namespace kestrona::window
