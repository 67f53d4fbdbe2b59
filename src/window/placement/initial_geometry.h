// The main window's first size and place, worked out from the monitor it opens on: the
// preferred size where the monitor's work area holds it, else the largest size of the same
// proportions that fits the work area with a margin (never below the minimum where the minimum
// fits), and maximised where even the minimum does not fit. Pure arithmetic in the toolkit's
// logical pixels, so every screen size and scale can be tried without a display.
#pragma once

#include <optional>

namespace kestrona::window {

struct LogicalSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const LogicalPoint&, const LogicalPoint&) = default;
};

// A monitor's work area (the screen less panels and docks) in logical pixels, and the
// monitor's integer scale (device pixels per logical pixel) as the toolkit reports it.
struct WorkArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
};

struct InitialGeometry {
    // The size the window opens at, and the size it returns to when it was opened maximised
    // and the user restores it.
    LogicalSize size;
    // The smallest size the user can shrink the window to. Never larger than `size`, so a
    // window restored on a small screen stays one that fits, can be moved and closed.
    LogicalSize minimum;
    // Top-left corner that centres `size` on the work area; none when the work area is unknown.
    std::optional<LogicalPoint> position;
    bool maximised = false;
    friend bool operator==(const InitialGeometry&, const InitialGeometry&) = default;
};

inline constexpr LogicalSize preferred_window_size{1280, 832};
inline constexpr LogicalSize minimum_window_size{960, 640};
// Kept free on each side of a window that had to shrink: the desktop stays visible around it,
// so it reads as a window rather than as a screen-filling surface without a frame.
inline constexpr int fit_margin = 24;

// An empty work area (a monitor that reports none) gives the preferred size and no position.
[[nodiscard]] InitialGeometry initial_geometry(const WorkArea& area);

// The top-left corner that centres a window of `size` on the work area.
[[nodiscard]] LogicalPoint centred_position(const WorkArea& area, LogicalSize size);

}  // namespace kestrona::window
