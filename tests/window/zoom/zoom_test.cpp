// The page zoom's ladder of steps and the keys and wheel turns that walk it.
#include "src/window/zoom/zoom_input.h"
#include "src/window/zoom/zoom_ladder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace kestrona::window::zoom {
namespace {

struct Step {
    double from;
    double in;
    double out;
};

// The first thirteen rows are the whole ladder, so a changed step also alters its neighbours'
// rows. Beyond the ends both directions land on the end step: 0.1 gives 0.3 even when zooming out.
// The last two rows need a tolerance: compared exactly, 0.6699999 would zoom in to 0.67 and seem
// not to move.
const Step steps[] = {
    {0.3, 0.5, 0.3},    {0.5, 0.67, 0.3},  {0.67, 0.8, 0.5},  {0.8, 0.9, 0.67},  {0.9, 1.0, 0.8},
    {1.0, 1.1, 0.9},    {1.1, 1.25, 1.0},  {1.25, 1.5, 1.1},  {1.5, 1.75, 1.25}, {1.75, 2.0, 1.5},
    {2.0, 2.5, 1.75},   {2.5, 3.0, 2.0},   {3.0, 3.0, 2.5},
    // Off the ladder: the next step each way.
    {1.3, 1.5, 1.25},   {0.1, 0.3, 0.3},   {5.0, 3.0, 3.0},
    // As the engine may hand a step back.
    {0.6699999, 0.8, 0.5}, {1.2500001, 1.5, 1.1},
};

TEST(ZoomLadder, StepsInAndOutStoppingAtTheEnds) {
    for (const auto& step : steps) {
        EXPECT_DOUBLE_EQ(zoom_in(step.from), step.in) << step.from;
        EXPECT_DOUBLE_EQ(zoom_out(step.from), step.out) << step.from;
    }
}

TEST(ZoomLadder, EveryLevelHasANearestStep) {
    // The nearest step goes by distance: 2.2 is 0.2 from 2.0 and 0.3 from 2.5, while 2.3 is the
    // other way round.
    const std::pair<double, double> levels[] = {{1.0, 1.0}, {1.3, 1.25}, {0.7, 0.67}, {0.0, 0.3}, {-3, 0.3},
                                                {2.2, 2.0}, {2.3, 2.5},  {99, 3.0},   {0.3, 0.3}};
    for (const auto& [level, nearest] : levels) EXPECT_DOUBLE_EQ(nearest_step(level), nearest) << level;
    // NaN compares false with every number, so no step can be nearest and the default has to stand
    // in.
    EXPECT_DOUBLE_EQ(nearest_step(std::nan("")), default_zoom);
}

TEST(ZoomInput, KeysAndModifiers) {
    constexpr auto ctrl = GDK_CONTROL_MASK;
    struct Row {
        guint key;
        guint state;
        std::optional<ZoomAction> expected;
    };
    // Control is required, and Alt (`GDK_MOD1_MASK`) or Super beside it cancels the match. Lock
    // states must be masked out, or the shortcuts would stop working with Num Lock on.
    const Row rows[] = {
        {GDK_KEY_equal, ctrl, ZoomAction::in},
        {GDK_KEY_plus, ctrl | GDK_SHIFT_MASK, ZoomAction::in},
        {GDK_KEY_plus, ctrl, ZoomAction::in},
        {GDK_KEY_KP_Add, ctrl, ZoomAction::in},
        {GDK_KEY_minus, ctrl, ZoomAction::out},
        {GDK_KEY_KP_Subtract, ctrl, ZoomAction::out},
        {GDK_KEY_0, ctrl, ZoomAction::reset},
        {GDK_KEY_KP_0, ctrl, ZoomAction::reset},
        {GDK_KEY_0, ctrl | GDK_MOD2_MASK | GDK_LOCK_MASK, ZoomAction::reset},  // Num Lock and Caps Lock on
        {GDK_KEY_equal, 0, std::nullopt},
        {GDK_KEY_minus, GDK_SHIFT_MASK, std::nullopt},
        {GDK_KEY_equal, ctrl | GDK_MOD1_MASK, std::nullopt},
        {GDK_KEY_minus, ctrl | GDK_SUPER_MASK, std::nullopt},
        {GDK_KEY_1, ctrl, std::nullopt},
        {GDK_KEY_r, ctrl, std::nullopt},
        {GDK_KEY_underscore, ctrl | GDK_SHIFT_MASK, std::nullopt},
    };
    for (const auto& row : rows) {
        // Or-ing the masks yields an integer, which C++ does not turn back into the enum without a
        // cast.
        EXPECT_EQ(zoom_key(row.key, static_cast<GdkModifierType>(row.state)), row.expected)
            << gdk_keyval_name(row.key) << " with state " << row.state;
    }
}

TEST(ZoomInput, WheelNotchesStepOnceAndTouchpadDeltasAddUp) {
    // One object serves the whole test and carries the smooth total from call to call, so the
    // order of the lines matters.
    WheelZoom wheel;
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_UP, 0), ZoomAction::in);
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_DOWN, 0), ZoomAction::out);
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_LEFT, 0), std::nullopt);
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, -1.0), ZoomAction::in);
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, 1.0), ZoomAction::out);
    // A touchpad: small deltas, one step once they make a notch.
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, -0.4), std::nullopt);
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, -0.4), std::nullopt);
    // The total reaches -1.2 and gives one step. The excess -0.2 must be dropped: if it were kept,
    // the deltas below would end at 0.8 and never zoom out.
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, -0.4), ZoomAction::in);
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, 0.5), std::nullopt);
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, -0.5), std::nullopt);  // back where it started
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, 0.75), std::nullopt);
    // 0.75 and 0.25 add up to exactly 1.0 in binary, so just reaching a full notch is enough.
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, 0.25), ZoomAction::out);
    EXPECT_EQ(wheel.scroll(GDK_SCROLL_SMOOTH, 0.0), std::nullopt);
}

}  // namespace
}  // namespace kestrona::window::zoom
