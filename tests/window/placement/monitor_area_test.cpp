// A monitor's work area in logical pixels: divided by the scale exactly when the compositor's
// output shows the toolkit reported device pixels.
#include "src/window/placement/monitor_area.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrona::window {
namespace {

// Each row gives logical_work_area a reported work area, its monitor's rectangle and the
// compositor's outputs, and names the area that should come back. The last test passes such a
// result on to initial_geometry, to show that the division changes the size a window opens at.
struct Row {
    const char* what;
    WorkArea reported;
    MonitorRect monitor;
    // In device pixels, with each output's own scale. Left empty, it gives no evidence for
    // dividing, so the reported area is expected back unchanged.
    std::vector<OutputMode> outputs;
    WorkArea expected;
};

// Scale is compared too: a divided area keeps its scale of 2, and only place and size are halved.
bool same(const WorkArea& a, const WorkArea& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height && a.scale == b.scale;
}

TEST(MonitorArea, DividedByTheScaleOnlyWhenReportedInDevicePixels) {
    // An output counts as evidence when place, size and scale all agree with the monitor; the
    // turned panel shows that its sides may be swapped. The place is divided as well, so 1920
    // becomes 960. In the last row the match is made on the monitor, not on the smaller work area,
    // and 64 and 1536 become 32 and 768.
    const Row rows[] = {
        {"GNOME without fractional scaling: a 2560x1600 panel at scale 2",
         {0, 0, 2560, 1600, 2}, {0, 0, 2560, 1600}, {{0, 0, 2560, 1600, 2}}, {0, 0, 1280, 800, 2}},
        {"the same at 3840x2160", {0, 0, 3840, 2160, 2}, {0, 0, 3840, 2160}, {{0, 0, 3840, 2160, 2}},
         {0, 0, 1920, 1080, 2}},
        {"a second monitor to the right of a 1920-pixel one", {1920, 0, 2560, 1600, 2}, {1920, 0, 2560, 1600},
         {{0, 0, 1920, 1080, 1}, {1920, 0, 2560, 1600, 2}}, {960, 0, 1280, 800, 2}},
        {"a panel turned on its side", {0, 0, 1600, 2560, 2}, {0, 0, 1600, 2560}, {{0, 0, 2560, 1600, 2}},
         {0, 0, 800, 1280, 2}},
        {"a compositor that reports logical pixels", {0, 0, 1280, 800, 2}, {0, 0, 1280, 800},
         {{0, 0, 2560, 1600, 2}}, {0, 0, 1280, 800, 2}},
        {"scale 1 is never divided", {0, 0, 1920, 1080, 1}, {0, 0, 1920, 1080}, {{0, 0, 1920, 1080, 1}},
         {0, 0, 1920, 1080, 1}},
        {"outputs that could not be read", {0, 0, 2560, 1600, 2}, {0, 0, 2560, 1600}, {}, {0, 0, 2560, 1600, 2}},
        {"an output of another scale at that place", {0, 0, 2560, 1600, 2}, {0, 0, 2560, 1600},
         {{0, 0, 2560, 1600, 1}}, {0, 0, 2560, 1600, 2}},
        {"an output of that size elsewhere", {0, 0, 2560, 1600, 2}, {0, 0, 2560, 1600}, {{2560, 0, 2560, 1600, 2}},
         {0, 0, 2560, 1600, 2}},
        {"a work area smaller than the monitor (a panel)", {0, 64, 2560, 1536, 2}, {0, 0, 2560, 1600},
         {{0, 0, 2560, 1600, 2}}, {0, 32, 1280, 768, 2}},
    };
    for (const auto& row : rows) {
        const WorkArea area = logical_work_area(row.reported, row.monitor, row.outputs);
        EXPECT_TRUE(same(area, row.expected)) << row.what << ": got " << area.x << "," << area.y << " " << area.width
                                              << "x" << area.height << " at " << area.scale;
    }
}

// What the window then opens at on that laptop panel: the size that fits it, not the preferred
// size the compositor would have to maximise.
TEST(MonitorArea, LaptopPanelAtScale2GetsTheWindowThatFits) {
    const OutputMode panel{0, 0, 2560, 1600, 2};
    // The outputs are passed as a pointer and a count of one, so panel has to live through the
    // call. The area becomes 1280x800, where the preferred 1280x832 is too tall. Left at
    // 2560x1600, that size would fit and the height check below would fail, since 832 and two
    // margins of 24 make 880.
    const auto geometry = initial_geometry(logical_work_area({0, 0, 2560, 1600, 2}, {0, 0, 2560, 1600}, {&panel, 1}));
    EXPECT_FALSE(geometry.maximised);
    EXPECT_LE(geometry.size.height + 2 * fit_margin, 800);
    EXPECT_LT(geometry.size.width, preferred_window_size.width);
}

}  // namespace
}  // namespace kestrona::window
