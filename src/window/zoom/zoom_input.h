// What a key press or a turn of the wheel asks of the page zoom: Ctrl with "=" or "+" (main
// keyboard and keypad) zooms in, Ctrl with "-" zooms out, Ctrl with "0" goes back to 100 %, and
// Ctrl with the wheel zooms in (away from the user) and out. Pure, so every key can be tried
// without a display.
#pragma once

#include <gdk/gdk.h>

#include <optional>

namespace kestrona::window::zoom {

enum class ZoomAction { in, out, reset };

// What a key press asks for, if it is a zoom key. Shift is allowed, because "+" takes Shift on
// many layouts; Alt and Super make it another shortcut.
[[nodiscard]] std::optional<ZoomAction> zoom_key(guint keyval, GdkModifierType state);

// Turns of the wheel with Ctrl held, as zoom steps. A wheel with notches sends one step per
// notch; a touchpad sends many small smooth deltas, which are summed so that a short swipe is
// one step rather than a dozen.
class WheelZoom {
public:
    // `direction` and, for a smooth scroll, `delta_y` as the toolkit reports them.
    [[nodiscard]] std::optional<ZoomAction> scroll(GdkScrollDirection direction, double delta_y);

private:
    double pending_ = 0;
};

}  // namespace kestrona::window::zoom
