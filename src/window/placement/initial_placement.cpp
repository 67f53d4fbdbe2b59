/*
 * Chooses a monitor for the window, works out a geometry for it and applies that geometry through
 * GTK. A saved position is first looked up among the monitors' whole rectangles; if it matches
 * none, a chain of fallbacks picks the monitor. The monitor's work area, brought to logical
 * pixels, then goes with the saved state through restored_geometry, and apply is the one step that
 * touches the window.
 */
#include "src/window/placement/initial_placement.h"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <vector>

#include "src/window/placement/initial_geometry.h"
#include "src/window/placement/monitor_area.h"
#include "src/window/placement/restored_geometry.h"
#include "src/window/placement/wayland_outputs.h"

namespace kestrona::window {
namespace {

GdkMonitor* opening_monitor(GdkDisplay* display) {
    // Seat and pointer can each be null, for instance on a display without a pointing device;
    // either case falls through to the primary monitor. That can be null too, when none is
    // configured.
    if (GdkSeat* seat = gdk_display_get_default_seat(display)) {
        if (GdkDevice* pointer = gdk_seat_get_pointer(seat)) {
            int x = 0, y = 0;
            gdk_device_get_position(pointer, nullptr, &x, &y);
            if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y)) return monitor;
        }
    }
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
    return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

WorkArea work_area_of(GdkDisplay* display, GdkMonitor* monitor) {
    // The empty area stands for "unknown": the size rule answers it with the preferred size and no
    // position.
    if (monitor == nullptr) return {};
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    const WorkArea reported{.x = area.x, .y = area.y, .width = area.width, .height = area.height,
                            .scale = gdk_monitor_get_scale_factor(monitor)};
#ifdef GDK_WINDOWING_WAYLAND
    // Only a scaled Wayland monitor may come in device pixels; only then are the outputs asked.
    if (reported.scale > 1 && GDK_IS_WAYLAND_DISPLAY(display)) {
        GdkRectangle whole{};
        gdk_monitor_get_geometry(monitor, &whole);
        const auto outputs = wayland_output_modes(gdk_wayland_display_get_wl_display(display));
        return logical_work_area(reported, {whole.x, whole.y, whole.width, whole.height}, outputs);
    }
#else
    (void)display;
#endif
    return reported;
}

// One rectangle per monitor in the display's own order, so an index into this vector is also a
// valid index for gdk_display_get_monitor.
std::vector<MonitorRect> monitors_of(GdkDisplay* display) {
    std::vector<MonitorRect> monitors;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle whole{};
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &whole);
        monitors.push_back({whole.x, whole.y, whole.width, whole.height});
    }
    return monitors;
}

void apply(GtkWindow* window, const InitialGeometry& geometry) {
    // Set even when the window is about to be maximised, because this is the size it falls back to
    // when restored.
    gtk_window_set_default_size(window, geometry.size.width, geometry.size.height);
    GdkGeometry limits{};
    limits.min_width = geometry.minimum.width;
    limits.min_height = geometry.minimum.height;
    // GDK_HINT_MIN_SIZE makes the minimum the only limit in force; the zeros in the other fields
    // of `limits` are ignored.
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
    if (geometry.position) gtk_window_move(window, geometry.position->x, geometry.position->y);
    if (geometry.maximised) gtk_window_maximize(window);
}

}  // namespace

void place_initially(GtkWindow* window, placement::WindowState saved) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (display == nullptr) {
        apply(window, placement::restored_geometry(WorkArea{}, saved));
        return;
    }
    // A saved place decides the monitor; a place on no monitor any more is forgotten, and the
    // window opens where a first start opens it.
    GdkMonitor* monitor = nullptr;
    if (saved.position) {
        const auto monitors = monitors_of(display);
        if (const auto index = placement::monitor_holding(*saved.position, monitors)) {
            monitor = gdk_display_get_monitor(display, static_cast<int>(*index));
        }
    }
    if (monitor == nullptr) {
        // Without the reset the stale place would be clamped into the new monitor: x = 3000 with a
        // 1280 wide window on a 1920 wide area at 0 would open it at x = 640, against the edge.
        saved.position.reset();
        monitor = opening_monitor(display);
    }
    apply(window, placement::restored_geometry(work_area_of(display, monitor), saved));
}

}  // namespace kestrona::window
