// Where the answer of one request goes: the route-specific delivery (the HTTP answer of a
// scheme request, or a callback script evaluated in the page).
#pragma once

#include "bridge/transport/bridge_reply.h"

namespace kestrona::transport {

// Why a request ends without an answer.
enum class Unanswered {
    // The request presented a wrong invoke key; it never reached a command.
    wrong_invoke_key,
    // The command let go of its reply handle without answering.
    dropped,
};

class ReplySink {
public:
    virtual ~ReplySink() = default;

    // Delivers the request's answer. Called at most once, from any thread (commands running on
    // the worker pool answer from there).
    virtual void deliver(BridgeReply reply) = 0;

    // Called instead of `deliver`, at most once and from any thread, when the request will never
    // be answered. Neither page callback may run because of it; a route that holds a resource
    // for the request (the engine's scheme request) releases it here.
    virtual void release_unanswered(Unanswered why) = 0;
};

}  // namespace kestrona::transport
