// Converting the engine's custom-scheme requests to the transport's HTTP terms and back.
#pragma once

#include "bridge/transport/http_request.h"
#include "bridge/transport/http_response.h"
#include "bridge/transport/scheme_reply.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace kestrona::bridge {

// The request's URI, method (GET when the engine names none), valid headers and whole body,
// read in chunks of 1024 bytes.
[[nodiscard]] transport::HttpRequest read_engine_request(WebKitURISchemeRequest* request);

// Completes the engine request exactly once; may be handed answers from any thread and always
// finishes (and releases) the engine request on the UI thread.
[[nodiscard]] std::unique_ptr<transport::SchemeResponder> engine_responder(WebKitURISchemeRequest* request);

// Finishes the engine request with the answer at once; UI thread only. The engine reads the body
// where it lies: it is moved, not copied.
void finish_engine_request(WebKitURISchemeRequest* request, transport::HttpResponse response);

}  // namespace kestrona::bridge
