/*
 * Lays the saved state over the first-start geometry: initial_geometry supplies the result, and
 * the saved size and place replace its fields only where the work area can hold that size.
 */
#include "src/window/placement/restored_geometry.h"

#include <algorithm>

namespace kestrona::window::placement {
namespace {

// Right and bottom edges are exclusive: with a monitor 1920 wide at 0, x = 1919 is on it and x =
// 1920 belongs to a neighbour.
bool holds(const MonitorRect& monitor, LogicalPoint point) {
    return point.x >= monitor.x && point.x < monitor.x + monitor.width && point.y >= monitor.y &&
           point.y < monitor.y + monitor.height;
}

// Only called for a size the area holds, so the range is never empty.
int within(int origin, int extent, int length, int wanted) { return std::clamp(wanted, origin, origin + extent - length); }

}  // namespace

std::optional<std::size_t> monitor_holding(LogicalPoint point, std::span<const MonitorRect> monitors) {
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        if (holds(monitors[i], point)) return i;
    }
    return std::nullopt;
}

InitialGeometry restored_geometry(const WorkArea& area, const WindowState& saved) {
    InitialGeometry geometry = initial_geometry(area);
    geometry.maximised = geometry.maximised || saved.maximised;
    const bool known = area.width > 0 && area.height > 0;
    // The saved maximised flag survives this return, while the saved position is dropped along
    // with the size.
    if (!saved.size || !known || saved.size->width > area.width || saved.size->height > area.height) return geometry;

    const LogicalSize size = *saved.size;
    geometry.size = size;
    geometry.minimum = minimum_window_size;  // a saved size is never below it, and the area holds it
    // A 1400 wide window saved at x = 900 on a 1920 wide area at 0 moves to x = 520, its right
    // edge on the area's.
    geometry.position = saved.position ? LogicalPoint{within(area.x, area.width, size.width, saved.position->x),
                                                      within(area.y, area.height, size.height, saved.position->y)}
                                       : centred_position(area, size);
    return geometry;
}

}  // namespace kestrona::window::placement
