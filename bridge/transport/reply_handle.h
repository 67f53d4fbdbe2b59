// The handle through which a command answers its request.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/events/page_host.h"
#include "bridge/transport/bridge_reply.h"
#include "bridge/transport/callback_id.h"
#include "bridge/transport/reply_sink.h"

namespace kestrona::transport {

// Copies share one request, so a handle can be captured by a task on the worker pool. The
// request is answered exactly once: the first respond or reject delivers, every later one is
// ignored and returns false. When the last copy goes without an answer, the route is told so
// (ReplySink::release_unanswered) and the page's call stays pending.
class ReplyHandle {
public:
    ReplyHandle(std::shared_ptr<events::PageHost> webview, std::string command, CallbackId callback,
                CallbackId error, std::unique_ptr<ReplySink> sink);

    // The web view the request came from, the full command name and the page's callback ids.
    [[nodiscard]] const std::shared_ptr<events::PageHost>& webview() const;
    [[nodiscard]] const std::string& command() const;
    [[nodiscard]] CallbackId callback() const;
    [[nodiscard]] CallbackId error() const;

    bool respond(BridgeReply reply) const;
    // Success with `value`; a value that cannot be written as JSON (text that is not UTF-8)
    // answers with a failure naming the reason instead.
    bool respond_json(const nlohmann::json& value) const;
    // Failure with `message` as a JSON string.
    bool reject(std::string_view message) const;

    [[nodiscard]] bool answered() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kestrona::transport
