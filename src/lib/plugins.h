// The two plug-ins the shell registers: the external opener and the deep-link plug-in.
#pragma once

#include "src/lib/plugin.h"

namespace kestrona::shell {

// Installs the opener's page commands. It adds no script to the pages: links that ask for a new
// tab are answered by the shell itself (src/window/new_windows/), which needs no page command.
[[nodiscard]] Plugin opener_plugin();

// Reads the deep-link settings, scans the process arguments for a launch link and announces it.
// The arguments of a later start that hands over to this instance are scanned the same way, so
// its link replaces the current link and is announced to the listeners that exist by then.
[[nodiscard]] Plugin deep_link_plugin();

}  // namespace kestrona::shell
