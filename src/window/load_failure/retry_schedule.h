// How long the failure page waits before it tries the address again on its own: one second after
// the first failure, twice as long after each further one, never more than half a minute. A
// service that is down for a while is asked about twice a minute, not hammered.
#pragma once

#include <chrono>

namespace kestrona::window::load_failure {

class RetrySchedule {
public:
    static constexpr std::chrono::seconds first_wait{1};
    static constexpr std::chrono::seconds longest_wait{30};

    // The wait before the next attempt; each call moves one step along the schedule.
    [[nodiscard]] std::chrono::seconds next_wait();

    // After a load that arrived: the next failure starts again at the first wait.
    void reset() { failures_ = 0; }

private:
    int failures_ = 0;
};

}  // namespace kestrona::window::load_failure
