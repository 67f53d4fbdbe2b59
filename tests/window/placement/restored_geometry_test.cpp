// The window's first geometry with a saved state: the saved size where the monitor holds it,
// the size rule where it does not, and a saved place only on a monitor that is still there.
#include "src/window/placement/restored_geometry.h"

#include <gtest/gtest.h>

namespace kestrona::window::placement {
namespace {

// The starts table gives restored_geometry a work area with a saved state and compares the whole
// result: size, minimum, place and whether it is maximised. Where the saved size can't be used,
// the expected value is mostly taken from initial_geometry itself, so those rows follow the size
// rule if it changes. The second test covers monitor_holding, which finds the monitor a saved
// point lies on.
constexpr WorkArea full_hd{0, 0, 1920, 1080, 1};
constexpr WorkArea laptop{0, 0, 1366, 768, 1};

struct Start {
    const char* name;
    WorkArea area;
    // Size, maximised and place come first, in that order. An empty place means none was saved,
    // and the window is then centred.
    WindowState saved;
    InitialGeometry expected;
};

// Centring halves what is left over: (1920 - 1600) / 2 is 160 and (1080 - 1000) / 2 is 40. A place
// too far out is pulled back just until the window fits, so 1000,900 becomes 320,80, and one above
// the work area moves down to its top at 32.
const Start starts[] = {
    {"nothing saved: the rule", full_hd, {}, initial_geometry(full_hd)},
    {"a size that fits, centred", full_hd, {LogicalSize{1600, 1000}, false, {}, {}},
     {{1600, 1000}, {960, 640}, LogicalPoint{160, 40}, false}},
    {"a size that fits, at its place", full_hd, {LogicalSize{1600, 1000}, false, LogicalPoint{100, 50}, {}},
     {{1600, 1000}, {960, 640}, LogicalPoint{100, 50}, false}},
    {"exactly the work area", full_hd, {LogicalSize{1920, 1080}, false, LogicalPoint{0, 0}, {}},
     {{1920, 1080}, {960, 640}, LogicalPoint{0, 0}, false}},
    {"smaller than the rule's size", full_hd, {LogicalSize{1000, 700}, false, LogicalPoint{20, 30}, {}},
     {{1000, 700}, {960, 640}, LogicalPoint{20, 30}, false}},
    {"a place that would leave the window hanging off the edge", full_hd,
     {LogicalSize{1600, 1000}, false, LogicalPoint{1000, 900}, {}},
     {{1600, 1000}, {960, 640}, LogicalPoint{320, 80}, false}},
    {"a place above and left of the work area", WorkArea{0, 32, 1920, 1048, 1},
     {LogicalSize{1280, 832}, false, LogicalPoint{0, 0}, {}}, {{1280, 832}, {960, 640}, LogicalPoint{0, 32}, false}},
    {"maximised over a size that fits", full_hd, {LogicalSize{1600, 1000}, true, {}, {}},
     {{1600, 1000}, {960, 640}, LogicalPoint{160, 40}, true}},
    {"too wide for a smaller screen: the rule", laptop, {LogicalSize{1600, 700}, false, LogicalPoint{0, 0}, {}},
     initial_geometry(laptop)},
    {"too tall for a smaller screen: the rule", laptop, {LogicalSize{1000, 800}, false, {}, {}},
     initial_geometry(laptop)},
    {"maximised, too large: the rule, maximised", laptop, {LogicalSize{1600, 1000}, true, {}, {}},
     {{1107, 720}, {960, 640}, LogicalPoint{129, 24}, true}},
    {"a monitor on the right", WorkArea{1920, 0, 1366, 768, 1}, {LogicalSize{1200, 700}, false, LogicalPoint{2000, 10}, {}},
     {{1200, 700}, {960, 640}, LogicalPoint{2000, 10}, false}},
    {"a screen smaller than the minimum", WorkArea{0, 0, 960, 540, 2}, {LogicalSize{960, 640}, false, {}, {}},
     initial_geometry(WorkArea{0, 0, 960, 540, 2})},
    {"nothing known about the monitor: the rule", WorkArea{}, {LogicalSize{1000, 700}, false, LogicalPoint{5, 5}, {}},
     initial_geometry(WorkArea{})},
};

TEST(RestoredGeometry, SavedSizeWhereItFitsElseTheRule) {
    for (const auto& start : starts) {
        // One side too large is enough to drop the saved size and place together: 1600x700 is
        // short enough for the laptop but too wide. Being maximised survives that, over the rule's
        // 1107x720.
        EXPECT_EQ(restored_geometry(start.area, start.saved), start.expected) << start.name;
    }
}

TEST(RestoredGeometry, PlaceOnNoMonitorIsNotOnAny) {
    // The monitors touch at x = 1920, so the rows around it show which one owns the shared edge.
    const MonitorRect two[] = {{0, 0, 1920, 1080}, {1920, 0, 1366, 768}};
    struct Place {
        LogicalPoint point;
        // An index into the list of monitors, or nothing when the point lies on none.
        std::optional<std::size_t> monitor;
    };
    // Left and top edges belong to a monitor, right and bottom ones do not: 1919 is on the first
    // and 1920 on the second, whose last column is 1920 + 1366 - 1 = 3285.
    const Place places[] = {
        {{0, 0}, 0},         {{1919, 1079}, 0},   {{1920, 0}, 1},        {{3285, 767}, 1},
        {{3286, 0}, std::nullopt},                {{2000, 800}, std::nullopt},  // below the smaller one
        {{-1, 0}, std::nullopt},                  {{0, -1}, std::nullopt},
        {{5000, 5000}, std::nullopt},
    };
    for (const auto& place : places) {
        EXPECT_EQ(monitor_holding(place.point, two), place.monitor) << place.point.x << "," << place.point.y;
    }
    // With no monitors at all, even the origin lies on none.
    EXPECT_EQ(monitor_holding({0, 0}, {}), std::nullopt);
}

}  // namespace
}  // namespace kestrona::window::placement
