/*
 * Starts moves, iconifies, maximizes and measures windows through GTK and GDK. The measuring
 * functions read logical pixels and multiply them by a scale factor just before returning. Origin
 * and frame readings need a GdkWindow, which exists only once the widget is realized; without one
 * they fall back to GTK's own window position or to the client-area reading. Nothing is stored
 * between calls.
 */
#include "bridge/commands/window/native_window.h"

#include <algorithm>

namespace kestrona::commands {
namespace {

std::int32_t scaled(int logical, int scale) { return static_cast<std::int32_t>(logical) * scale; }

// Clamping comes before the unsigned cast: -1 would otherwise turn into 4294967295. With it, -1
// gives 0, and 800 at scale 2 gives 1600.
std::uint32_t scaled_length(int logical, int scale) {
    return static_cast<std::uint32_t>(std::max(logical, 0)) * static_cast<std::uint32_t>(scale);
}

// A missing display or seat ends in a null pointer device, so callers test the result before they
// ask for a position.
GdkDevice* pointer_of(GtkWindow* window) {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

}  // namespace

nlohmann::json to_json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

nlohmann::json to_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }

void begin_move(GtkWindow* window) {
    GdkDevice* pointer = pointer_of(window);
    if (pointer == nullptr) return;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // The pointer's position is already in the logical root coordinates that this call expects, so
    // it goes in unscaled.
    gtk_window_begin_move_drag(window, 1, x, y, 0);
}

void iconify(GtkWindow* window) { gtk_window_iconify(window); }

void set_maximized(GtkWindow* window, bool maximized) {
    if (maximized) {
        gtk_window_maximize(window);
    } else {
        gtk_window_unmaximize(window);
    }
}

bool is_maximized(GtkWindow* window) { return gtk_window_is_maximized(window) != FALSE; }

int scale_factor(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

GdkWindowState window_state(GtkWindow* window) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    return native ? gdk_window_get_state(native) : GdkWindowState(0);
}

PhysicalPosition inner_position(GtkWindow* window) {
    const int scale = scale_factor(window);
    int x = 0;
    int y = 0;
    if (GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window))) {
        gdk_window_get_origin(native, &x, &y);
    } else {
        gtk_window_get_position(window, &x, &y);
    }
    return {scaled(x, scale), scaled(y, scale)};
}

PhysicalPosition outer_position(GtkWindow* window) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    if (native == nullptr) return inner_position(window);
    const int scale = scale_factor(window);
    GdkRectangle frame{};
    // Frame extents are root coordinates that include the window manager's decoration, so a title
    // bar it draws above the client area counts here but not in inner_position.
    gdk_window_get_frame_extents(native, &frame);
    return {scaled(frame.x, scale), scaled(frame.y, scale)};
}

PhysicalSize inner_size(GtkWindow* window) {
    const int scale = scale_factor(window);
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    return {scaled_length(width, scale), scaled_length(height, scale)};
}

PhysicalSize outer_size(GtkWindow* window) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    if (native == nullptr) return inner_size(window);
    const int scale = scale_factor(window);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);
    return {scaled_length(frame.width, scale), scaled_length(frame.height, scale)};
}

std::optional<PhysicalPosition> cursor_position(GtkWindow* window) {
    GdkDevice* pointer = pointer_of(window);
    if (pointer == nullptr) return std::nullopt;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    // The pointer may be on another monitor than the window, so the scale comes from the monitor
    // under it: a pointer at (100, 50) on a scale 2 monitor gives (200, 100) even when the
    // window's own scale is 1.
    const int scale = monitor ? gdk_monitor_get_scale_factor(monitor) : scale_factor(window);
    return PhysicalPosition{scaled(x, scale), scaled(y, scale)};
}

PhysicalPosition widget_position(GtkWidget* widget) {
    const int scale = gtk_widget_get_scale_factor(widget);
    int x = 0;
    int y = 0;
    // gtk_widget_get_toplevel returns the widget itself when it has no parent; there is nothing to
    // translate then, and the position stays (0, 0).
    if (GtkWidget* top = gtk_widget_get_toplevel(widget); top != nullptr && top != widget) {
        gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y);
    }
    return {scaled(x, scale), scaled(y, scale)};
}

PhysicalSize widget_size(GtkWidget* widget) {
    const int scale = gtk_widget_get_scale_factor(widget);
    return {scaled_length(gtk_widget_get_allocated_width(widget), scale),
            scaled_length(gtk_widget_get_allocated_height(widget), scale)};
}

}  // namespace kestrona::commands
