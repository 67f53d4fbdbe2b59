// The program's icon for every window it shows, from the manifest: set once at start-up, before
// the first window, so the main window and the windows of start-up failures carry it alike.
#pragma once

#include "src/manifest/shell_manifest.h"

namespace kestrona::shell {

void set_default_window_icon(const manifest::WindowIcon& icon);

}  // namespace kestrona::shell
