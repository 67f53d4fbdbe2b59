#include "src/window/load_failure/retry_schedule.h"

#include <algorithm>

namespace kestrona::window::load_failure {

std::chrono::seconds RetrySchedule::next_wait() {
    // Doubling stops at the ceiling, so the shift never grows past a few bits.
    const int doublings = std::min(failures_, 5);
    if (failures_ < 5) ++failures_;
    return std::min(first_wait * (1 << doublings), longest_wait);
}

}  // namespace kestrona::window::load_failure
