/*
 * Delivers values to a page callback by evaluating scripts. The handles share one State holding
 * the page, the callback and the counter that numbers an indexed channel's values. send puts a
 * small value into the script itself and parks a large one in the data queue, with a script that
 * makes the page fetch it.
 */
#include "bridge/transport/page_channel.h"

#include <atomic>
#include <optional>
#include <utility>

#include "bridge/transport/callback_script.h"
#include "bridge/transport/channel_script.h"
#include "bridge/transport/json_text.h"

namespace kestrona::transport {

struct PageChannel::State {
    State(std::shared_ptr<events::PageHost> host, ChannelDataQueue& queue, CallbackId id, bool is_indexed)
        : page(std::move(host)), data(queue), callback(id), indexed(is_indexed) {}

    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The last holder let go: an indexed channel tells the page that no more values follow.
    // Nobody is left to receive a failure, so a hand-over error is dropped.
    ~State() {
        // The counter equals the number of indexes given out: after three sends, numbered 0 to 2,
        // the end script carries 3.
        if (indexed && page) {
            (void)page->evaluate_script(channel_end_script(callback, counter.load()));
        }
    }

    std::shared_ptr<events::PageHost> page;
    // Held by reference, so the queue must outlive every copy of the channel.
    ChannelDataQueue& data;
    const CallbackId callback;
    const bool indexed;
    std::atomic<std::uint64_t> counter{0};
};

PageChannel PageChannel::plain(std::shared_ptr<events::PageHost> page, ChannelDataQueue& data, CallbackId callback) {
    return PageChannel(std::make_shared<State>(std::move(page), data, callback, false));
}

PageChannel PageChannel::from_page(std::shared_ptr<events::PageHost> page, ChannelDataQueue& data,
                                   CallbackId callback) {
    return PageChannel(std::make_shared<State>(std::move(page), data, callback, true));
}

CallbackId PageChannel::id() const { return state_->callback; }

std::expected<void, std::string> PageChannel::send(ChannelPayload payload) const {
    State& state = *state_;
    std::optional<std::uint64_t> index;
    // fetch_add returns the old value, so the first index is 0 and concurrent senders never share
    // one.
    if (state.indexed) index = state.counter.fetch_add(1);

    std::optional<std::string> inline_value;
    if (const auto* bytes = std::get_if<BytesReply>(&payload)) {
        // A payload of exactly the threshold size is parked; only smaller ones go inline.
        if (bytes->bytes.size() < kParkedBytesFrom) inline_value = array_buffer_expression(bytes->bytes);
    } else if (const auto& json = std::get<JsonReply>(payload).json; json.size() < kParkedJsonFrom) {
        // JSON text goes into the script unchanged, as an expression.
        inline_value = json;
    }

    if (inline_value) {
        return state.page->evaluate_script(run_callback_script(
            state.callback, index ? indexed_message_expression(*inline_value, *index) : *inline_value));
    }
    // Parking comes before the script, so the value is already there when the page asks for it.
    const DataId data = state.data.park(std::move(payload));
    auto handed_over = state.page->evaluate_script(fetch_and_call_script(data, state.callback, index));
    // No page will ever ask for a value whose fetch script never reached it.
    if (!handed_over) (void)state.data.take(data);
    return handed_over;
}

std::expected<void, std::string> PageChannel::send_json(const nlohmann::json& value) const {
    auto text = strict_json_text(value);
    // Returning here leaves the counter alone, so text that cannot be written uses up no index.
    if (!text) return std::unexpected(std::move(text.error()));
    return send(JsonReply{std::move(*text)});
}

}  // namespace kestrona::transport
