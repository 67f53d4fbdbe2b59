/*
 * Tests a point against a strip along each side and maps the strips it falls in to a GDK edge, or
 * to nothing.
 */
#include "src/window/resize/resize_edge.h"

namespace kestrona::window {

std::optional<GdkWindowEdge> resize_edge_at(double x, double y, int width, int height, int scale) {
    const double border = 5.0 * scale;
    const bool left = x < border;
    const bool right = x >= width - border;
    const bool top = y < border;
    const bool bottom = y >= height - border;
    // Corners come first, since a corner point also passes the single-edge tests below. At width
    // 800 and scale 2 the right strip starts at x = 790.
    if (top && left) return GDK_WINDOW_EDGE_NORTH_WEST;
    if (top && right) return GDK_WINDOW_EDGE_NORTH_EAST;
    if (bottom && left) return GDK_WINDOW_EDGE_SOUTH_WEST;
    if (bottom && right) return GDK_WINDOW_EDGE_SOUTH_EAST;
    if (top) return GDK_WINDOW_EDGE_NORTH;
    if (bottom) return GDK_WINDOW_EDGE_SOUTH;
    if (left) return GDK_WINDOW_EDGE_WEST;
    if (right) return GDK_WINDOW_EDGE_EAST;
    return std::nullopt;
}

}  // namespace kestrona::window
