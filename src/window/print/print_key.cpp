#include "src/window/print/print_key.h"

namespace kestrona::window::print {

bool is_print_key(guint keyval, GdkModifierType state) {
    const auto modifiers = state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
    if (modifiers != GDK_CONTROL_MASK) return false;
    // With Caps Lock on the key reads as the capital letter.
    return keyval == GDK_KEY_p || keyval == GDK_KEY_P;
}

}  // namespace kestrona::window::print
