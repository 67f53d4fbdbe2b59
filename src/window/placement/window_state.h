// What the shell remembers of its window between starts: the size the user gave it (the
// restored size while it is maximised), whether it was maximised, where it was (only where the
// window manager says, on X11) and the page zoom. Kept as a small key file:
//
//     [window]
//     width=1400
//     height=900
//     maximised=false
//     x=120
//     y=80
//
//     [page]
//     zoom=1.25
//
// Reading is forgiving: a file that is not a key file gives nothing, and a value that is
// missing, of the wrong type or out of range is dropped on its own, so the rest still counts and
// a start never fails over the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "src/window/placement/initial_geometry.h"

namespace kestrona::window::placement {

struct WindowState {
    // Logical pixels, never below the window's minimum.
    std::optional<LogicalSize> size;
    bool maximised = false;
    // The window's top-left corner in logical pixels of the whole screen.
    std::optional<LogicalPoint> position;
    // Always a step of the zoom ladder.
    std::optional<double> zoom;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

// Sizes and positions beyond this are not of any screen: read as a damaged file.
inline constexpr int largest_coordinate = 1 << 20;

[[nodiscard]] WindowState parse_window_state(std::string_view text);
// A size below the minimum is saved as the minimum.
[[nodiscard]] std::string serialise_window_state(const WindowState& state);

}  // namespace kestrona::window::placement
