/*
 * Answers a request by evaluating script in the page. Failures go to the error callback; successes
 * go to the success callback directly, or through a page channel when the answer is bytes or a
 * JSON object or array and channels are allowed for this request. If the channel cannot send, the
 * error callback receives the reason instead.
 */
#include "bridge/transport/script_reply.h"

#include <utility>

#include "bridge/transport/callback_script.h"
#include "bridge/transport/channel_script.h"
#include "bridge/transport/json_text.h"
#include "bridge/transport/page_channel.h"

namespace kestrona::transport {
namespace {

// The command name serves only to work out channel_capable_ and is not kept.
class ScriptReplySink final : public ReplySink {
public:
    ScriptReplySink(std::shared_ptr<events::PageHost> page, ChannelDataQueue& channel_data, std::string command,
                    CallbackId callback, CallbackId error, bool custom_protocol_blocked)
        : page_(std::move(page)),
          channel_data_(channel_data),
          callback_(callback),
          error_(error),
          channel_capable_(command != kChannelFetchCommand && !custom_protocol_blocked) {}

    void deliver(BridgeReply reply) override {
        if (auto* failure = std::get_if<FailureReply>(&reply)) {
            call(error_, json_text(failure->value));
            return;
        }
        if (auto* bytes = std::get_if<BytesReply>(&reply)) {
            if (channel_capable_) {
                through_channel(std::move(*bytes));
            } else {
                call(callback_, byte_array_json(bytes->bytes));
            }
            return;
        }
        auto& json = std::get<JsonReply>(reply);
        // Only the first character is tested, so {"a":1} and [1] go through the channel, while 12,
        // true or "x" are written straight into the callback script.
        if (channel_capable_ && (json.json.starts_with('{') || json.json.starts_with('['))) {
            through_channel(std::move(json));
        } else {
            call(callback_, json.json);
        }
    }

    // Nothing to close on this route: the page's call simply stays pending.
    void release_unanswered(Unanswered) override {}

private:
    void call(CallbackId id, std::string_view json) {
        (void)page_->evaluate_script(run_callback_script(id, callback_value_expression(json)));
    }

    void through_channel(ChannelPayload payload) {
        // The channel is made for this one answer and carries the success callback's id, so what
        // it sends reaches the same callback as a direct call.
        const PageChannel channel = PageChannel::plain(page_, channel_data_, callback_);
        if (auto sent = channel.send(std::move(payload)); !sent) {
            call(error_, json_text(nlohmann::json(sent.error())));
        }
    }

    std::shared_ptr<events::PageHost> page_;
    // Held by reference, so the queue must outlive every sink, including those of commands that
    // answer much later from the worker pool.
    ChannelDataQueue& channel_data_;
    const CallbackId callback_;
    const CallbackId error_;
    // False for the fetch command, so that fetching channel data is not itself answered through a
    // channel, and false when the page reported its scheme requests as blocked.
    const bool channel_capable_;
};

}  // namespace

std::unique_ptr<ReplySink> script_reply_sink(std::shared_ptr<events::PageHost> page, ChannelDataQueue& channel_data,
                                             std::string command, CallbackId callback, CallbackId error,
                                             bool custom_protocol_blocked) {
    return std::make_unique<ScriptReplySink>(std::move(page), channel_data, std::move(command), callback, error,
                                             custom_protocol_blocked);
}

}  // namespace kestrona::transport
