// Listener ids: one application-wide counter shared by shell and page listeners.
#pragma once

#include <atomic>
#include <cstdint>

namespace kestrona::events {

// Identifies one listener on either side of the bus. Unique across both sides until the
// counter wraps at 2^32.
using ListenerId = std::uint32_t;

// Hands out listener ids in registration order, starting at 0. Lock-free, so a page "listen"
// on a worker and a shell registration on the UI thread never wait for each other; unsigned
// arithmetic makes the wrap at 2^32 well defined.
class ListenerIdCounter {
public:
    ListenerId next() { return next_.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<ListenerId> next_{0};
};

}  // namespace kestrona::events
