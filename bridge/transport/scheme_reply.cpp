/*
 * Builds the HTTP answers of the scheme and holds the sink that passes them to the engine request.
 * The sink owns the responder until its first call takes it, whether to deliver or to release, and
 * its destructor closes a request that neither call reached.
 */
#include "bridge/transport/scheme_reply.h"

#include <utility>

#include "bridge/transport/json_text.h"

namespace kestrona::transport {
namespace {

class SchemeReplySink final : public ReplySink {
public:
    explicit SchemeReplySink(std::unique_ptr<SchemeResponder> responder) : responder_(std::move(responder)) {}

    void deliver(BridgeReply reply) override {
        // The member is emptied before the responder is called, so a later call or the destructor
        // finds null and the engine request is completed only once.
        if (auto responder = std::exchange(responder_, nullptr)) responder->respond(reply_response(std::move(reply)));
    }

    void release_unanswered(Unanswered why) override {
        if (auto responder = std::exchange(responder_, nullptr)) responder->close_unanswered(why);
    }

    // A sink let go without either call still closes its engine request.
    ~SchemeReplySink() override {
        if (responder_) responder_->close_unanswered(Unanswered::dropped);
    }

private:
    std::unique_ptr<SchemeResponder> responder_;
};

}  // namespace

// Appends without looking for existing entries, so call it once per response; text_response and
// reply_response already do.
void add_scheme_cors_headers(HttpResponse& response) {
    response.headers.emplace_back("Access-Control-Allow-Origin", "*");
    response.headers.emplace_back("Access-Control-Expose-Headers", std::string(kResponseHeader));
}

HttpResponse text_response(int status, std::string_view text) {
    HttpResponse response;
    response.status = status;
    response.content_type = "text/plain";
    response.body = std::string(text);
    add_scheme_cors_headers(response);
    return response;
}

// The status is 200 for failures too, so the page must read the outcome from the header. A failure
// holding the string "no" gives status 200, the body "no" in JSON quotes and "Bridge-Response" set
// to "error".
HttpResponse reply_response(BridgeReply reply) {
    HttpResponse response;
    response.status = 200;
    std::string outcome = "ok";
    if (auto* json = std::get_if<JsonReply>(&reply)) {
        response.content_type = "application/json";
        response.body = std::move(json->json);
    } else if (auto* bytes = std::get_if<BytesReply>(&reply)) {
        response.content_type = "application/octet-stream";
        response.body = std::move(bytes->bytes);
    } else {
        response.content_type = "application/json";
        response.body = json_text(std::get<FailureReply>(reply).value);
        outcome = "error";
    }
    response.headers.emplace_back(std::string(kResponseHeader), std::move(outcome));
    add_scheme_cors_headers(response);
    return response;
}

std::unique_ptr<ReplySink> scheme_reply_sink(std::unique_ptr<SchemeResponder> responder) {
    return std::make_unique<SchemeReplySink>(std::move(responder));
}

}  // namespace kestrona::transport
