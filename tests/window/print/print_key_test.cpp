// The key that prints the page.
#include "src/window/print/print_key.h"

#include <gtest/gtest.h>

namespace kestrona::window::print {
namespace {

struct KeyRow {
    guint keyval;
    guint state;
    bool prints;
};

constexpr guint ctrl = GDK_CONTROL_MASK;

const KeyRow key_rows[] = {
    {GDK_KEY_p, ctrl, true},
    // Caps Lock on: the letter reads as a capital, and the lock is no modifier.
    {GDK_KEY_P, ctrl | GDK_LOCK_MASK, true},
    {GDK_KEY_p, ctrl | GDK_MOD2_MASK, true},  // Num Lock
    {GDK_KEY_p, 0, false},
    {GDK_KEY_P, ctrl | GDK_SHIFT_MASK, false},
    {GDK_KEY_p, ctrl | GDK_MOD1_MASK, false},
    {GDK_KEY_p, ctrl | GDK_SUPER_MASK, false},
    {GDK_KEY_o, ctrl, false},
    {GDK_KEY_Print, 0, false},
    {GDK_KEY_Print, ctrl, false},
};

TEST(PrintKey, CtrlPAloneAsksToPrint) {
    for (const auto& row : key_rows) {
        EXPECT_EQ(is_print_key(row.keyval, static_cast<GdkModifierType>(row.state)), row.prints)
            << gdk_keyval_name(row.keyval) << " with state " << row.state;
    }
}

}  // namespace
}  // namespace kestrona::window::print
