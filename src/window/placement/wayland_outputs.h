// The desktop's Wayland outputs as the compositor announces them: position, current mode in
// device pixels and scale. GTK 3 keeps the modes to itself; the window's first size needs them
// to tell what unit a monitor's rectangle is in (monitor_area.h). Read on an event queue of our
// own, so the toolkit's queue and its objects are untouched.
#pragma once

#include <vector>

struct wl_display;

namespace kestrona::window {

struct OutputMode {
    int x = 0;  // where the output sits, in the compositor's coordinates
    int y = 0;
    int width = 0;  // the current mode, device pixels
    int height = 0;
    int scale = 1;
};

// Two round trips to the compositor. Empty when the outputs cannot be read.
[[nodiscard]] std::vector<OutputMode> wayland_output_modes(wl_display* display);

}  // namespace kestrona::window
