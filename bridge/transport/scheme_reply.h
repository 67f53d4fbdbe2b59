// Answers on the "ipc" scheme: the HTTP answer of every outcome, and the reply sink of the
// scheme route.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bridge/transport/bridge_reply.h"
#include "bridge/transport/http_response.h"
#include "bridge/transport/reply_sink.h"

namespace kestrona::transport {

// The header through which the page learns whether the command succeeded ("ok" or "error").
inline constexpr std::string_view kResponseHeader = "Bridge-Response";

// The web-view layer's side of one engine request on the "ipc" scheme. Exactly one of the three
// is called, once; `respond` and `close_unanswered` may be called from any thread, so an
// implementation posts the completion to the UI thread (the engine request belongs there).
class SchemeResponder {
public:
    virtual ~SchemeResponder() = default;

    // Completes the engine request with this answer.
    virtual void respond(HttpResponse response) = 0;

    // Fails the engine request with this error text (the request could not be read at all).
    // Called on the UI thread, before anything is dispatched.
    virtual void fail(std::string message) = 0;

    // The request will never be answered (see Unanswered). The engine request must still be
    // closed, so that it does not stay open for the life of the web view, and no page callback
    // may run because of it. Finishing the engine request with an error does both: the page's
    // transport script sees a failed request, falls back to the post route and sends the same
    // message again; a request refused for its invoke key is then refused once more and
    // dropped. For a command that dropped its handle the re-sent message runs the command a
    // second time, which is why `why` is passed on: a layer that prefers to keep such a request
    // open until its web view goes may do so.
    virtual void close_unanswered(Unanswered why) = 0;
};

// Status 200 with the reply: JSON text as "application/json", bytes as
// "application/octet-stream", a failure as its JSON text; "Bridge-Response" "ok" or "error";
// then the scheme's cross-origin headers. Raw bytes move into the answer: a channel value can be
// many megabytes.
[[nodiscard]] HttpResponse reply_response(BridgeReply reply);

// A "text/plain" answer with the scheme's cross-origin headers.
[[nodiscard]] HttpResponse text_response(int status, std::string_view text);

// Appends the headers every answer of the scheme carries, after its own:
// Access-Control-Allow-Origin "*", then Access-Control-Expose-Headers "Bridge-Response".
void add_scheme_cors_headers(HttpResponse& response);

// The reply sink of the scheme route: the answer becomes the engine request's answer.
[[nodiscard]] std::unique_ptr<ReplySink> scheme_reply_sink(std::unique_ptr<SchemeResponder> responder);

}  // namespace kestrona::transport
