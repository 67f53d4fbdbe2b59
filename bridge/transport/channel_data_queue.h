// Channel values too large to travel inside a script wait here until the page fetches them over
// the scheme route. One queue per application; entries stay until fetched (there is no expiry).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

#include "bridge/transport/channel_payload.h"

namespace kestrona::transport {

using DataId = std::uint32_t;

class ChannelDataQueue {
public:
    // Parks `payload` under the next data id and returns the id. Ids start at 0 and wrap at 2^32;
    // an entry still waiting 2^32 parks later is replaced.
    DataId park(ChannelPayload payload);

    // Removes and returns the entry, or nothing when there is none (never parked, or fetched).
    [[nodiscard]] std::optional<ChannelPayload> take(DataId id);

    [[nodiscard]] std::size_t size() const;

private:
    std::atomic<DataId> next_id_{0};
    mutable std::mutex mutex_;  // held only to insert or remove one entry
    std::map<DataId, ChannelPayload> entries_;
};

}  // namespace kestrona::transport
