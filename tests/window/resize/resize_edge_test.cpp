/*
 * Checks which edge or corner, if any, a press on a 1280 by 832 window takes hold of, from a table
 * of points on both sides of the border.
 */
#include "src/window/resize/resize_edge.h"

#include <gtest/gtest.h>

namespace kestrona::window {
namespace {

TEST(ResizeEdge, PressesNearTheBorder) {
    struct Case {
        double x, y;
        int scale;
        std::optional<GdkWindowEdge> edge;
    };
    // At scale 1 the border is 5 wide: x=4.9 is west and 5 is none, 1275 is east and 1274.9 none.
    const Case cases[] = {
        {640, 400, 1, std::nullopt},
        {0, 400, 1, GDK_WINDOW_EDGE_WEST},
        {4.9, 400, 1, GDK_WINDOW_EDGE_WEST},
        {5, 400, 1, std::nullopt},
        {1279, 400, 1, GDK_WINDOW_EDGE_EAST},
        {1275, 400, 1, GDK_WINDOW_EDGE_EAST},
        {1274.9, 400, 1, std::nullopt},
        {640, 0, 1, GDK_WINDOW_EDGE_NORTH},
        {640, 831, 1, GDK_WINDOW_EDGE_SOUTH},
        {2, 2, 1, GDK_WINDOW_EDGE_NORTH_WEST},
        {1278, 2, 1, GDK_WINDOW_EDGE_NORTH_EAST},
        {2, 830, 1, GDK_WINDOW_EDGE_SOUTH_WEST},
        {1278, 830, 1, GDK_WINDOW_EDGE_SOUTH_EAST},
        {8, 400, 2, GDK_WINDOW_EDGE_WEST},  // the border scales with the display
        {8, 400, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resize_edge_at(c.x, c.y, 1280, 832, c.scale), c.edge) << c.x << "," << c.y << " x" << c.scale;
    }
}

}  // namespace
}  // namespace kestrona::window
