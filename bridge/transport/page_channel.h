// A channel: the shell side of a page callback that receives any number of values.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/events/page_host.h"
#include "bridge/transport/callback_id.h"
#include "bridge/transport/channel_data_queue.h"
#include "bridge/transport/channel_payload.h"

namespace kestrona::transport {

// Copies share one channel. Small values go to the page inside the evaluated script; values of
// 1024 bytes or more of raw data, or 8192 bytes or more of JSON, are parked in the channel-data
// queue and the page fetches them over the scheme route. Safe to use from any thread.
class PageChannel {
public:
    // The channel the transport makes to deliver one post-route answer: values reach the
    // callback as they are.
    [[nodiscard]] static PageChannel plain(std::shared_ptr<events::PageHost> page, ChannelDataQueue& data,
                                           CallbackId callback);

    // The channel behind a page's own channel object (a command argument). Every value goes as
    // {"message", "index"} with a 64-bit index counting from 0, so that the page can restore
    // their order; when the last copy of the handle is let go, the page receives
    // {"end": true, "index": <values sent>} and closes its side.
    [[nodiscard]] static PageChannel from_page(std::shared_ptr<events::PageHost> page, ChannelDataQueue& data,
                                               CallbackId callback);

    [[nodiscard]] CallbackId id() const;

    // Sends one value. Fails when the script cannot be handed to the web view.
    std::expected<void, std::string> send(ChannelPayload payload) const;
    // Sends `value` as JSON; fails also when it cannot be written as JSON (text that is not UTF-8).
    std::expected<void, std::string> send_json(const nlohmann::json& value) const;

private:
    struct State;
    explicit PageChannel(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace kestrona::transport
