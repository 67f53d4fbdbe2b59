// A monitor's work area in the toolkit's logical pixels, whatever unit the toolkit got it in.
//
// GTK 3 on Wayland takes a monitor's rectangle from the compositor's output description as it
// stands. GNOME Shell lays its monitors out in device pixels unless fractional scaling is on, so
// there a 2560x1600 panel at scale 2 comes as a 2560x1600 monitor with scale 2, not 1280x800,
// and a window sized for it would not fit. An output whose current mode (device pixels) is the
// size the toolkit reports for the monitor at a scale above 1 was reported in device pixels;
// its work area is divided by the scale. Pure arithmetic, so every case can be tried without a
// compositor.
#pragma once

#include <span>

#include "src/window/placement/initial_geometry.h"
#include "src/window/placement/wayland_outputs.h"

namespace kestrona::window {

struct MonitorRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// `reported`: the work area and scale as the toolkit reports them; `monitor`: the monitor's
// whole rectangle as the toolkit reports it; `outputs`: the compositor's outputs.
[[nodiscard]] WorkArea logical_work_area(const WorkArea& reported, const MonitorRect& monitor,
                                         std::span<const OutputMode> outputs);

}  // namespace kestrona::window
