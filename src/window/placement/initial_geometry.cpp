#include "src/window/placement/initial_geometry.h"

#include <algorithm>

namespace kestrona::window {
namespace {

// The largest size of the preferred proportions inside `box`, at least one pixel each way.
LogicalSize fit_proportionally(LogicalSize box) {
    const auto [pw, ph] = preferred_window_size;
    LogicalSize fitted;
    // Width-bound when box.width / box.height <= pw / ph, compared without division.
    if (static_cast<long long>(box.width) * ph <= static_cast<long long>(box.height) * pw) {
        fitted = {box.width, static_cast<int>(static_cast<long long>(box.width) * ph / pw)};
    } else {
        fitted = {static_cast<int>(static_cast<long long>(box.height) * pw / ph), box.height};
    }
    return {std::max(fitted.width, 1), std::max(fitted.height, 1)};
}

bool holds(const WorkArea& area, LogicalSize size) { return size.width <= area.width && size.height <= area.height; }

// Centred in device pixels, then converted back to logical pixels, so that at a scale above 1
// the window's device-pixel origin is the one a device-pixel centring gives.
int centred(int origin, int extent, int length, int scale) {
    return (origin * scale + (extent * scale - length * scale) / 2) / scale;
}

}  // namespace

InitialGeometry initial_geometry(const WorkArea& area) {
    if (area.width <= 0 || area.height <= 0) {
        return {.size = preferred_window_size, .minimum = minimum_window_size, .position = std::nullopt};
    }
    LogicalSize size = preferred_window_size;
    bool maximised = false;
    if (!holds(area, preferred_window_size)) {
        // Too small for the margin as well: the whole work area is the box.
        const LogicalSize box = area.width > 2 * fit_margin && area.height > 2 * fit_margin
                                    ? LogicalSize{area.width - 2 * fit_margin, area.height - 2 * fit_margin}
                                    : LogicalSize{area.width, area.height};
        size = fit_proportionally(box);
        if (holds(area, minimum_window_size)) {
            size = {std::max(size.width, minimum_window_size.width), std::max(size.height, minimum_window_size.height)};
        } else {
            maximised = true;
        }
    }
    const LogicalSize minimum{std::min(minimum_window_size.width, size.width),
                              std::min(minimum_window_size.height, size.height)};
    return {.size = size, .minimum = minimum, .position = centred_position(area, size), .maximised = maximised};
}

LogicalPoint centred_position(const WorkArea& area, LogicalSize size) {
    const int scale = std::max(area.scale, 1);
    return {centred(area.x, area.width, size.width, scale), centred(area.y, area.height, size.height, scale)};
}

}  // namespace kestrona::window
