/*
 * Maps key presses and wheel events to zoom actions without touching a view. Keys are judged from
 * the event alone, while the wheel carries a running sum from one smooth event to the next.
 */
#include "src/window/zoom/zoom_input.h"

namespace kestrona::window::zoom {

std::optional<ZoomAction> zoom_key(guint keyval, GdkModifierType state) {
    // Lock keys and the like do not change what the keys mean.
    const auto modifiers = state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
    // An exact match, so Ctrl with Alt or Super held as well is not a zoom key.
    if (modifiers != GDK_CONTROL_MASK) return std::nullopt;
    switch (keyval) {
        case GDK_KEY_equal:
        case GDK_KEY_plus:
        case GDK_KEY_KP_Add:
        case GDK_KEY_KP_Equal:
            return ZoomAction::in;
        case GDK_KEY_minus:
        case GDK_KEY_KP_Subtract:
            return ZoomAction::out;
        case GDK_KEY_0:
        case GDK_KEY_KP_0:
            return ZoomAction::reset;
        default:
            return std::nullopt;
    }
}

std::optional<ZoomAction> WheelZoom::scroll(GdkScrollDirection direction, double delta_y) {
    switch (direction) {
        case GDK_SCROLL_UP:
            // A whole notch discards any partial smooth turn.
            pending_ = 0;
            return ZoomAction::in;
        case GDK_SCROLL_DOWN:
            pending_ = 0;
            return ZoomAction::out;
        case GDK_SCROLL_SMOOTH: {
            // A smooth delta of 1 is what one notch of a wheel gives.
            pending_ += delta_y;
            // Three deltas of -0.4 reach -1.2 and give one step in; the excess is dropped, and one
            // delta of -3 is also a single step.
            if (pending_ <= -1) {
                pending_ = 0;
                return ZoomAction::in;
            }
            if (pending_ >= 1) {
                pending_ = 0;
                return ZoomAction::out;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace kestrona::window::zoom
