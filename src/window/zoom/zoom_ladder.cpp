#include "src/window/zoom/zoom_ladder.h"

#include <cmath>

namespace kestrona::window::zoom {
namespace {

// Levels within this of a step are that step: the engine hands back a level as a double that
// need not equal the one it was given to the last bit.
constexpr double same_step = 0.001;

}  // namespace

double zoom_in(double level) {
    for (const double step : zoom_ladder) {
        if (step > level + same_step) return step;
    }
    return zoom_ladder.back();
}

double zoom_out(double level) {
    for (auto step = zoom_ladder.rbegin(); step != zoom_ladder.rend(); ++step) {
        if (*step < level - same_step) return *step;
    }
    return zoom_ladder.front();
}

double nearest_step(double level) {
    if (std::isnan(level)) return default_zoom;
    double nearest = zoom_ladder.front();
    for (const double step : zoom_ladder) {
        if (std::abs(step - level) < std::abs(nearest - level)) nearest = step;
    }
    return nearest;
}

}  // namespace kestrona::window::zoom
