/*
 * Lets many copies of a handle answer one request once. All copies point to one State, whose
 * atomic flag picks the first answer and whose destructor reports a request that got none.
 * respond_json and reject only prepare a reply and go through respond, so the flag is set in one
 * place.
 */
#include "bridge/transport/reply_handle.h"

#include <atomic>
#include <utility>

#include "bridge/transport/json_text.h"

namespace kestrona::transport {

struct ReplyHandle::State {
    State(std::shared_ptr<events::PageHost> view, std::string name, CallbackId ok, CallbackId fail,
          std::unique_ptr<ReplySink> route)
        : webview(std::move(view)), command(std::move(name)), callback(ok), error(fail), sink(std::move(route)) {}

    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Runs when the last copy of the handle goes, on whichever thread that happens.
    ~State() {
        if (!answered.load() && sink) sink->release_unanswered(Unanswered::dropped);
    }

    const std::shared_ptr<events::PageHost> webview;
    const std::string command;
    const CallbackId callback;
    const CallbackId error;
    const std::unique_ptr<ReplySink> sink;
    std::atomic<bool> answered{false};
};

ReplyHandle::ReplyHandle(std::shared_ptr<events::PageHost> webview, std::string command, CallbackId callback,
                         CallbackId error, std::unique_ptr<ReplySink> sink)
    : state_(std::make_shared<State>(std::move(webview), std::move(command), callback, error, std::move(sink))) {}

const std::shared_ptr<events::PageHost>& ReplyHandle::webview() const { return state_->webview; }
const std::string& ReplyHandle::command() const { return state_->command; }
CallbackId ReplyHandle::callback() const { return state_->callback; }
CallbackId ReplyHandle::error() const { return state_->error; }

bool ReplyHandle::respond(BridgeReply reply) const {
    // exchange sets the flag and returns its old value in one step, so of two threads answering
    // together exactly one reads false and goes on. The flag is set before delivery, so a losing
    // call may return while the winner is still delivering.
    if (state_->answered.exchange(true)) return false;
    if (state_->sink) state_->sink->deliver(std::move(reply));
    return true;
}

bool ReplyHandle::respond_json(const nlohmann::json& value) const {
    // The text is made before the request is claimed, so a failed conversion can still be answered
    // with a failure.
    auto text = strict_json_text(value);
    if (!text) return respond(failure_reply(text.error()));
    return respond(JsonReply{std::move(*text)});
}

bool ReplyHandle::reject(std::string_view message) const { return respond(failure_reply(message)); }

// True means that an answer was claimed, not that its delivery has finished.
bool ReplyHandle::answered() const { return state_->answered.load(); }

}  // namespace kestrona::transport
