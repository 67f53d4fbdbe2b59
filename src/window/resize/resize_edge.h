// The resize helper of the undecorated window: which edge a press near the border grabs.
#pragma once

#include <gdk/gdk.h>

#include <optional>

namespace kestrona::window {

// x and y are relative to the window's top-left corner, in the toolkit's window coordinates.
// A press within 5 x scale units of an edge grabs that edge, or the corner when two are in reach.
[[nodiscard]] std::optional<GdkWindowEdge> resize_edge_at(double x, double y, int width, int height, int scale);

}  // namespace kestrona::window
