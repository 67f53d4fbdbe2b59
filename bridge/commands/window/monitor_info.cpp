/*
 * Describes GDK monitors as JSON in physical pixels. The lookups by window, primary role, index
 * and point all end in monitor_json, which multiplies each rectangle by that monitor's own scale
 * factor. A lookup that finds no monitor gives JSON null, while the list of monitors is an empty
 * array when there is no display. Nothing is cached, so each call asks GDK afresh.
 */
#include "bridge/commands/window/monitor_info.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;

json position_json(const GdkRectangle& area, int scale) {
    return {{"x", area.x * scale}, {"y", area.y * scale}};
}

json size_json(const GdkRectangle& area, int scale) {
    return {{"width", area.width * scale}, {"height", area.height * scale}};
}

}  // namespace

json monitor_json(GdkMonitor* monitor) {
    // Callers pass on what GDK returned without testing it; this check turns a missing monitor
    // into JSON null for them.
    if (monitor == nullptr) return nullptr;
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry{};
    GdkRectangle work_area{};
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    const char* model = gdk_monitor_get_model(monitor);
    return {
        {"name", model ? json(model) : json(nullptr)},
        {"size", size_json(geometry, scale)},
        {"position", position_json(geometry, scale)},
        {"workArea", {{"position", position_json(work_area, scale)}, {"size", size_json(work_area, scale)}}},
        {"scaleFactor", static_cast<double>(scale)},
    };
}

json current_monitor_json(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window))) {
        return monitor_json(gdk_display_get_monitor_at_window(display, native));
    }
    // Not on screen yet: the monitor under the place the window will appear.
    int x = 0;
    int y = 0;
    gtk_window_get_position(window, &x, &y);
    return monitor_json(gdk_display_get_monitor_at_point(display, x, y));
}

json primary_monitor_json(GdkDisplay* display) {
    return monitor_json(display ? gdk_display_get_primary_monitor(display) : nullptr);
}

json available_monitors_json(GdkDisplay* display) {
    json monitors = json::array();
    if (display == nullptr) return monitors;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) monitors.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    return monitors;
}

json monitor_from_point_json(GdkDisplay* display, double x, double y) {
    if (display == nullptr) return nullptr;
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        GdkRectangle area{};
        gdk_monitor_get_geometry(monitor, &area);
        // GDK's areas are logical and the point is physical, so the edges are scaled first: a
        // monitor at x 1920, 1280 wide, at scale 2 covers 3840 up to but not including 6400.
        // Leaving out the right and bottom edges keeps a point on the border of two scale 1
        // monitors from matching both.
        const double left = static_cast<double>(area.x) * scale;
        const double top = static_cast<double>(area.y) * scale;
        if (x >= left && y >= top && x < left + static_cast<double>(area.width) * scale &&
            y < top + static_cast<double>(area.height) * scale) {
            return monitor_json(monitor);
        }
    }
    return nullptr;
}

}  // namespace kestrona::commands
