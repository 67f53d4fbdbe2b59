#include "src/window/placement/initial_geometry.h"

#include <gtest/gtest.h>

namespace kestrona::window {
namespace {

struct Screen {
    const char* name;
    WorkArea area;  // logical pixels, as the toolkit reports the monitor
    InitialGeometry expected;
};

// Screens by their device size and scale. An X11 desktop without panels (openbox) reports the whole
// screen as work area; GNOME's top bar takes 32 logical pixels off it.
const Screen screens[] = {
    // The preferred size where it fits, centred.
    {"1920x1080@1", {0, 0, 1920, 1080, 1}, {{1280, 832}, {960, 640}, LogicalPoint{320, 124}, false}},
    {"1920x1080@1 with a top bar", {0, 32, 1920, 1048, 1}, {{1280, 832}, {960, 640}, LogicalPoint{320, 140}, false}},
    {"2560x1440@2", {0, 0, 1280, 720, 2}, {{1033, 672}, {960, 640}, LogicalPoint{123, 24}, false}},
    {"3840x2160@2", {0, 0, 1920, 1080, 2}, {{1280, 832}, {960, 640}, LogicalPoint{320, 124}, false}},
    {"exactly the preferred size", {0, 0, 1280, 832, 1}, {{1280, 832}, {960, 640}, LogicalPoint{0, 0}, false}},
    // Too small for the preferred size: the same proportions, a margin of 24 on every side.
    {"1366x768@1", {0, 0, 1366, 768, 1}, {{1107, 720}, {960, 640}, LogicalPoint{129, 24}, false}},
    {"1280x800@1", {0, 0, 1280, 800, 1}, {{1156, 752}, {960, 640}, LogicalPoint{62, 24}, false}},
    {"3840x2160@3", {0, 0, 1280, 720, 3}, {{1033, 672}, {960, 640}, LogicalPoint{123, 24}, false}},
    {"1440x900@1 with a top bar", {0, 32, 1440, 868, 1}, {{1280, 832}, {960, 640}, LogicalPoint{80, 50}, false}},
    {"a second monitor to the right", {1920, 0, 1366, 768, 1}, {{1107, 720}, {960, 640}, LogicalPoint{2049, 24}, false}},
    // The margin would take it below the minimum, which still fits: the minimum, per side.
    {"1000x680", {0, 0, 1000, 680, 1}, {{960, 640}, {960, 640}, LogicalPoint{20, 20}, false}},
    {"1024x768@1", {0, 0, 1024, 768, 1}, {{976, 640}, {960, 640}, LogicalPoint{24, 64}, false}},
    {"1280x720@1 with a top bar", {0, 32, 1280, 688, 1}, {{984, 640}, {960, 640}, LogicalPoint{148, 56}, false}},
    {"960x700", {0, 0, 960, 700, 1}, {{960, 640}, {960, 640}, LogicalPoint{0, 30}, false}},
    {"exactly the minimum", {0, 0, 960, 640, 1}, {{960, 640}, {960, 640}, LogicalPoint{0, 0}, false}},
    // Even the minimum does not fit: maximised; restored, it fits with the margin, and its
    // minimum is no larger than that.
    {"1920x1080@2", {0, 0, 960, 540, 2}, {{756, 492}, {756, 492}, LogicalPoint{102, 24}, true}},
    {"1366x768@2", {0, 0, 683, 384, 2}, {{516, 336}, {516, 336}, LogicalPoint{83, 24}, true}},
    {"a 40x30 sliver", {0, 0, 40, 30, 1}, {{40, 26}, {40, 26}, LogicalPoint{0, 2}, true}},
    // 125 %, as GTK 3 renders it under GNOME's fractional scaling: the toolkit's scale is 2 and the
    // compositor shrinks the result, so the monitor's logical size is its device size / 1.25.
    {"1920x1080@1.25 with a top bar", {0, 32, 1536, 832, 2}, {{1280, 832}, {960, 640}, LogicalPoint{128, 32}, false}},
    {"2560x1440@1.25", {0, 0, 2048, 1152, 2}, {{1280, 832}, {960, 640}, LogicalPoint{384, 160}, false}},
    {"1366x768@1.25", {0, 0, 1093, 614, 2}, {{870, 566}, {870, 566}, LogicalPoint{111, 24}, true}},
    // Nothing known about the monitor: the preferred size, placed by the window manager.
    {"no work area", {0, 0, 0, 0, 1}, {{1280, 832}, {960, 640}, std::nullopt, false}},
};

TEST(InitialGeometry, ScreensOfEverySizeAndScale) {
    for (const auto& screen : screens) {
        EXPECT_EQ(initial_geometry(screen.area), screen.expected) << screen.name;
    }
}

TEST(InitialGeometry, ShrunkWindowsKeepTheProportionsAndTheMargin) {
    for (const auto& screen : screens) {
        const auto g = initial_geometry(screen.area);
        EXPECT_LE(g.minimum.width, g.size.width) << screen.name;
        EXPECT_LE(g.minimum.height, g.size.height) << screen.name;
        if (g.size == preferred_window_size || !g.position || g.size == minimum_window_size) continue;
        if (!g.maximised && (g.size.width == minimum_window_size.width || g.size.height == minimum_window_size.height)) {
            continue;  // raised to the minimum on one side
        }
        // 1280:832 within a pixel of rounding, and one side at the margin.
        EXPECT_NEAR(g.size.width * 832.0 / 1280.0, g.size.height, 1.0) << screen.name;
        const bool width_bound = g.size.width == screen.area.width - 2 * fit_margin;
        const bool height_bound = g.size.height == screen.area.height - 2 * fit_margin;
        if (screen.area.width > 2 * fit_margin && screen.area.height > 2 * fit_margin) {
            EXPECT_TRUE(width_bound || height_bound) << screen.name;
        }
    }
}

}  // namespace
}  // namespace kestrona::window
