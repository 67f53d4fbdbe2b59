/*
 * Sorts out the requests that can be answered without a command, then parses and dispatches the
 * rest. Each early exit completes the responder itself and returns; past them the sink owns it.
 */
#include "bridge/transport/scheme_route.h"

#include <utility>

#include "bridge/transport/dispatch.h"
#include "bridge/transport/scheme_request_parser.h"

namespace kestrona::transport {

void handle_scheme_request(Transport& transport, const std::shared_ptr<events::PageHost>& webview,
                           const HttpRequest& request, std::unique_ptr<SchemeResponder> responder) {
    if (!request.uri) {
        responder->fail(std::string(kNoUriError));
        return;
    }
    // Comes before the web view check, so a preflight is answered even when no web view was found.
    if (request.method == "OPTIONS") {
        HttpResponse response;
        response.status = 200;
        response.headers.emplace_back("Access-Control-Allow-Headers", "*");
        add_scheme_cors_headers(response);
        responder->respond(std::move(response));
        return;
    }
    if (request.method != "POST") {
        responder->respond(text_response(405, "only POST and OPTIONS are allowed"));
        return;
    }
    if (!webview) {
        responder->respond(text_response(500, "failed to acquire webview reference"));
        return;
    }
    auto parsed = parse_scheme_request(*request.uri, request);
    if (!parsed) {
        responder->respond(text_response(500, parsed.error()));
        return;
    }
    // The responder moves into the sink here and must not be used afterwards: from now on the
    // command's reply handle decides when the engine request ends.
    dispatch(transport, webview, std::move(*parsed), scheme_reply_sink(std::move(responder)));
}

}  // namespace kestrona::transport
