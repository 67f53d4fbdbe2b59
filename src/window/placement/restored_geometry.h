// The window's first geometry when a window state was saved: the saved size where the work area
// of the monitor it opens on holds it, at the saved place when there is one; otherwise the size
// rule of initial_geometry.h, as on a first start. A smaller or different screen thus gets a
// window that fits it, and the saved size comes back when the larger screen does. Pure
// arithmetic in logical pixels, tried without a display.
#pragma once

#include <optional>
#include <span>

#include "src/window/placement/initial_geometry.h"
#include "src/window/placement/monitor_area.h"
#include "src/window/placement/window_state.h"

namespace kestrona::window::placement {

// The first of `monitors` (their whole rectangles) that holds `point`; none when the point lies
// on no connected monitor, as a place saved with a monitor since unplugged does.
[[nodiscard]] std::optional<std::size_t> monitor_holding(LogicalPoint point, std::span<const MonitorRect> monitors);

// `area`: the work area of the monitor the window opens on; `saved`: the saved state, whose
// position, if any, lies on that monitor. A saved place is moved just enough for the whole window
// to lie in the work area: without a frame there is no title bar to fetch it back by.
[[nodiscard]] InitialGeometry restored_geometry(const WorkArea& area, const WindowState& saved);

}  // namespace kestrona::window::placement
