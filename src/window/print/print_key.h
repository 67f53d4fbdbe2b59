// Ctrl+P prints the page, as in any browser: when the page has not taken the key for itself
// (preventDefault), the shell opens its print dialog. Pure, so that every key can be tried
// without a display.
#pragma once

#include <gdk/gdk.h>

namespace kestrona::window::print {

// Whether a key press asks to print. Ctrl+Shift+P is another shortcut in browsers, so Shift makes
// it one here too; Caps Lock does not.
[[nodiscard]] bool is_print_key(guint keyval, GdkModifierType state);

}  // namespace kestrona::window::print
