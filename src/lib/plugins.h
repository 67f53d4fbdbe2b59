// The two plug-ins the shell registers: the external opener and the deep-link plug-in.
#pragma once

#include "src/lib/plugin.h"

namespace kestrona::shell {

// The opener's state: whether its link-click script goes into every page.
struct OpenerState {
    bool link_click_script = true;
};

[[nodiscard]] Plugin opener_plugin();

// Reads the deep-link settings, scans the process arguments for a launch link and announces it.
// The arguments of a later start that hands over to this instance are scanned the same way, so
// its link replaces the current link and is announced to the listeners that exist by then.
[[nodiscard]] Plugin deep_link_plugin();

}  // namespace kestrona::shell
