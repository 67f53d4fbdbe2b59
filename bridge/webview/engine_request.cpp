/*
 * Copies an engine request into plain HTTP fields and carries the answer back. A responder holds
 * its own reference to the request, so the answer may come after the scheme callback has returned.
 * Each way of answering, including destruction without an answer, goes through one step that takes
 * the request out of the responder and finishes it on the UI thread. A proper answer hands its
 * body to the engine as a memory stream, and the other outcomes end the request with an error.
 */
#include "bridge/webview/engine_request.h"

#include "bridge/webview/main_thread.h"

#include <libsoup/soup.h>

namespace kestrona::bridge {
namespace {

constexpr gsize body_chunk_size = 1024;

transport::Bytes read_body(GInputStream* stream) {
    transport::Bytes body;
    // A request without a body has no stream and yields empty bytes.
    if (!stream) return body;
    std::uint8_t chunk[body_chunk_size];
    for (;;) {
        // Blocks until some bytes arrive. If each read fills the chunk, a body of 2500 bytes comes
        // as 1024, 1024 and 452, and the next read returns 0.
        const gssize count = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
        if (count <= 0) break;  // end of the body, or a read error: what was read is the body
        body.insert(body.end(), chunk, chunk + count);
    }
    return body;
}

GQuark engine_error_quark() { return g_quark_from_static_string("kestrona-bridge-scheme"); }

void finish_with_error(WebKitURISchemeRequest* request, const std::string& message) {
    // The literal form takes the message as it stands, so a percent sign in it is not read as a
    // format.
    g_autoptr(GError) error = g_error_new_literal(engine_error_quark(), 0, message.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
}

// Holds the engine request until its one answer; the request is a UI-thread object, so every
// completion and the final release are posted there.
class EngineResponder final : public transport::SchemeResponder {
public:
    explicit EngineResponder(WebKitURISchemeRequest* request)
        : request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))) {}

    ~EngineResponder() override {
        if (!request_) return;
        // Never answered: close the engine request so it does not stay open.
        complete([](WebKitURISchemeRequest* request) { finish_with_error(request, "request was not answered"); });
    }

    void respond(transport::HttpResponse response) override {
        complete([response = std::move(response)](WebKitURISchemeRequest* request) mutable {
            finish_engine_request(request, std::move(response));
        });
    }

    void fail(std::string message) override {
        complete([message = std::move(message)](WebKitURISchemeRequest* request) { finish_with_error(request, message); });
    }

    void close_unanswered(transport::Unanswered) override {
        // A failed request makes the page's transport fall back to its post route, where the
        // same request is refused again without any callback running.
        complete([](WebKitURISchemeRequest* request) { finish_with_error(request, "request refused"); });
    }

private:
    template <typename Finish>
    void complete(Finish finish) {
        // Emptying the field makes the first answer the only one: a later call finds null and does
        // nothing. The reference taken in the constructor travels with the task and is dropped
        // after the request is finished.
        WebKitURISchemeRequest* request = std::exchange(request_, nullptr);
        if (!request) return;
        run_on_main_thread([request, finish = std::move(finish)]() mutable {
            finish(request);
            g_object_unref(request);
        });
    }

    WebKitURISchemeRequest* request_;
};

}  // namespace

transport::HttpRequest read_engine_request(WebKitURISchemeRequest* request) {
    transport::HttpRequest http;
    if (const char* uri = webkit_uri_scheme_request_get_uri(request)) http.uri = uri;
    if (const char* method = webkit_uri_scheme_request_get_http_method(request)) http.method = method;
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, headers);
        const char* name = nullptr;
        const char* value = nullptr;
        while (soup_message_headers_iter_next(&iter, &name, &value)) http.headers.insert(name, value);
    }
    // This getter returns a reference that must be released here, unlike the URI, method and
    // headers, which stay the request's own.
    g_autoptr(GInputStream) body = webkit_uri_scheme_request_get_http_body(request);
    http.body = read_body(body);
    return http;
}

std::unique_ptr<transport::SchemeResponder> engine_responder(WebKitURISchemeRequest* request) {
    return std::make_unique<EngineResponder>(request);
}

void finish_engine_request(WebKitURISchemeRequest* request, transport::HttpResponse response) {
    // The body moves to the heap before its bytes are taken, because the stream may read them
    // after this function has returned. The pointer stays valid until the last reference to the
    // GBytes goes, which deletes the body.
    auto* body = new transport::ResponseBody(std::move(response.body));
    const auto content = transport::body_bytes(*body);
    const auto length = static_cast<gint64>(content.size());
    g_autoptr(GBytes) bytes = g_bytes_new_with_free_func(
        content.data(), content.size(), +[](gpointer owned) { delete static_cast<transport::ResponseBody*>(owned); },
        body);
    g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
    g_autoptr(WebKitURISchemeResponse) answer = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(answer, static_cast<guint>(response.status), nullptr);
    if (response.content_type) webkit_uri_scheme_response_set_content_type(answer, response.content_type->c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (response.content_type) soup_message_headers_replace(headers, "Content-Type", response.content_type->c_str());
    // Appending keeps repeated names as separate header entries.
    for (const auto& [name, value] : response.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(answer, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, answer);
}

}  // namespace kestrona::bridge
