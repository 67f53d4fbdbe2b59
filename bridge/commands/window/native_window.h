// What the window commands do to and read from a native window. UI thread only. Lengths that
// leave here are physical pixels: GTK's logical pixels times the window's scale factor.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

namespace kestrona::commands {

struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

[[nodiscard]] nlohmann::json to_json(PhysicalPosition position);
[[nodiscard]] nlohmann::json to_json(PhysicalSize size);

// Asks the window manager to let the user move the window with the pointer, from where the
// pointer is now (button 1, no timestamp). Nothing happens when the display has no pointer.
void begin_move(GtkWindow* window);

void iconify(GtkWindow* window);
void set_maximized(GtkWindow* window, bool maximized);
// As far as the window manager has confirmed it.
[[nodiscard]] bool is_maximized(GtkWindow* window);

[[nodiscard]] int scale_factor(GtkWindow* window);
// The window's state flags; none for a window that is not on screen.
[[nodiscard]] GdkWindowState window_state(GtkWindow* window);

// The client area, and the whole window with whatever frame the window manager draws.
[[nodiscard]] PhysicalPosition inner_position(GtkWindow* window);
[[nodiscard]] PhysicalPosition outer_position(GtkWindow* window);
[[nodiscard]] PhysicalSize inner_size(GtkWindow* window);
[[nodiscard]] PhysicalSize outer_size(GtkWindow* window);

// Where the pointer is on the screen; nothing when the display has no pointer.
[[nodiscard]] std::optional<PhysicalPosition> cursor_position(GtkWindow* window);

// The web view's place inside its window and its size.
[[nodiscard]] PhysicalPosition widget_position(GtkWidget* widget);
[[nodiscard]] PhysicalSize widget_size(GtkWidget* widget);

}  // namespace kestrona::commands
