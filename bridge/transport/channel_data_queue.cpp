/*
 * Holds channel payloads between the sender that parks them and the request that takes them. The
 * mutex guards the map, while ids come from an atomic counter outside the lock.
 */
#include "bridge/transport/channel_data_queue.h"

#include <utility>

namespace kestrona::transport {

DataId ChannelDataQueue::park(ChannelPayload payload) {
    // Unsigned arithmetic wraps, so the counter rolls over to 0 after 2^32 parks.
    const DataId id = next_id_.fetch_add(1, std::memory_order_relaxed);
    const std::lock_guard lock(mutex_);
    entries_.insert_or_assign(id, std::move(payload));
    return id;
}

std::optional<ChannelPayload> ChannelDataQueue::take(DataId id) {
    std::optional<ChannelPayload> payload;
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(id);
    if (found == entries_.end()) return payload;
    // The payload is moved out first because erase destroys the entry.
    payload = std::move(found->second);
    entries_.erase(found);
    return payload;
}

std::size_t ChannelDataQueue::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace kestrona::transport
