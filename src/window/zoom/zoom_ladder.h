// The page zoom levels the shell steps through: the ladder browsers use, from 30 % to 300 %, so
// that a user finds the steps they know. Pure arithmetic, tried without a display.
#pragma once

#include <array>

namespace kestrona::window::zoom {

inline constexpr std::array<double, 13> zoom_ladder{0.3, 0.5, 0.67, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
inline constexpr double default_zoom = 1.0;

// The next step above `level`; the top step stays where it is.
[[nodiscard]] double zoom_in(double level);
// The next step below `level`; the bottom step stays where it is.
[[nodiscard]] double zoom_out(double level);
// The step closest to `level`: a level read from a file, or set by something other than the
// ladder, becomes one the keys step from. Not a number gives the default.
[[nodiscard]] double nearest_step(double level);

}  // namespace kestrona::window::zoom
