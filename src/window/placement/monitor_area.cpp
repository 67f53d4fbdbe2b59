/*
 * Tells whether a reported work area is in device pixels by looking for an output that matches its
 * monitor, and scales it down only then.
 */
#include "src/window/placement/monitor_area.h"

#include <algorithm>

namespace kestrona::window {
namespace {

// Scale and origin must agree as well as the size, so one monitor is not judged by another's mode.
// A 2560x1600 mode also matches a rotated 1600x2560 rectangle.
bool reported_in_device_pixels(const MonitorRect& monitor, int scale, const OutputMode& output) {
    if (output.scale != scale || output.x != monitor.x || output.y != monitor.y) return false;
    // A rotated output keeps its mode and turns its rectangle.
    return (output.width == monitor.width && output.height == monitor.height) ||
           (output.width == monitor.height && output.height == monitor.width);
}

}  // namespace

WorkArea logical_work_area(const WorkArea& reported, const MonitorRect& monitor, std::span<const OutputMode> outputs) {
    const int scale = reported.scale;
    if (scale <= 1) return reported;
    const bool device_pixels =
        std::ranges::any_of(outputs, [&](const OutputMode& output) { return reported_in_device_pixels(monitor, scale, output); });
    if (!device_pixels) return reported;
    // Division drops fractions: a height of 1545 at scale 2 becomes 772.
    return {.x = reported.x / scale,
            .y = reported.y / scale,
            .width = reported.width / scale,
            .height = reported.height / scale,
            .scale = scale};
}

}  // namespace kestrona::window
