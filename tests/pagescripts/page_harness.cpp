/*
 * Hosts one web view and plays the shell for it. The constructor wires a web context, a content
 * manager and the bridge scripts together and creates the page last, so an empty page_ marks a
 * set-up that failed, and ready() guards the calls that need a view. Requests reach static
 * callbacks that cast the user-data pointer back to the harness, become a SentRequest, go through
 * answer_for and land in sent_. Then they are answered, by finish on the scheme route or by a
 * runCallback script on the post route.
 */
#include "tests/pagescripts/page_harness.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tests/pagescripts/page_scripts.h"

namespace kestrona::pagescripts {
namespace {

std::string lower(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char holding a byte such as 0xC3 can have.
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A read may return less than a full chunk, so the loop ends only on 0 (end of stream) or a
// negative result (error); after an error the bytes gathered so far are returned. A null stream
// gives an empty string.
std::string read_all(GInputStream* stream) {
    std::string bytes;
    if (stream == nullptr) return bytes;
    char chunk[1024];
    for (;;) {
        const gssize got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Turns plugin%3Atest%7Cecho into plugin:test|echo. GLib returns null for a malformed escape,
// which becomes the empty string here.
std::string unescape(const char* text) {
    g_autofree char* plain = g_uri_unescape_string(text, nullptr);
    return plain ? std::string(plain) : std::string();
}

// The answer of a scheme request, with the headers every answer of the scheme carries.
void finish(WebKitURISchemeRequest* request, guint status, std::string_view content_type, std::string body,
            std::optional<std::string_view> bridge_response) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (!content_type.empty()) soup_message_headers_append(headers, "Content-Type", std::string(content_type).c_str());
    if (bridge_response) soup_message_headers_append(headers, "Bridge-Response", std::string(*bridge_response).c_str());
    // Only the OPTIONS answer has status 200 and no bridge response, so only the preflight grants
    // request headers; without that grant the engine would not let the page send its bridge-*
    // headers across origins.
    if (status == 200 && !bridge_response) soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    // A cross-origin script cannot read this header unless it is exposed, so without the line the
    // page could not tell ok from error.
    soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Bridge-Response");

    const auto length = static_cast<gint64>(body.size());
    // g_bytes_new copies the body, so the stream stays readable after this function has returned
    // and body is gone.
    g_autoptr(GBytes) bytes = g_bytes_new(body.data(), body.size());
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), status, nullptr);
    if (!content_type.empty()) webkit_uri_scheme_response_set_content_type(response.get(), std::string(content_type).c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void ensure_gtk() {
    // The static local runs the GTK set-up once per process, however many harnesses are built; a
    // failure is remembered and reported again for each of them.
    static const bool initialised = gtk_init_check(nullptr, nullptr);
    if (!initialised) {
        std::fputs("page script tests: no display could be opened; run them through sandbox-run.sh\n", stderr);
    }
}

}  // namespace

nlohmann::json SentRequest::payload() const {
    if (route == Route::post) return message.value("payload", nlohmann::json());
    // The type must match exactly; malformed JSON yields a discarded value instead of an
    // exception.
    if (content_type == "application/json") return nlohmann::json::parse(body, nullptr, false);
    nlohmann::json bytes = nlohmann::json::array();
    // Going through unsigned char keeps 0xff as 255 instead of -1, so the body 01 02 ff becomes
    // [1, 2, 255].
    for (unsigned char c : body) bytes.push_back(c);
    return bytes;
}

// Zero stands for an absent id on both routes. The lookup is in lower case because
// handle_scheme_request stores header names that way, and the header must begin with a number,
// since std::stoul throws otherwise.
std::uint32_t SentRequest::callback() const {
    if (route == Route::post) return message.value("callback", 0u);
    auto found = headers.find("bridge-callback");
    return found == headers.end() ? 0u : static_cast<std::uint32_t>(std::stoul(found->second));
}

std::uint32_t SentRequest::error() const {
    if (route == Route::post) return message.value("error", 0u);
    auto found = headers.find("bridge-error");
    return found == headers.end() ? 0u : static_cast<std::uint32_t>(std::stoul(found->second));
}

PageHarness::PageHarness(PageSetup setup) {
    ensure_gtk();
    if (gdk_display_get_default() == nullptr) return;

    context_.reset(webkit_web_context_new_ephemeral());
    // The raw this pointer is the callback data, so the harness has to stay at one address; its
    // deleted copy operations rule out moves as well.
    webkit_web_context_register_uri_scheme(context_.get(), "ipc", &PageHarness::on_scheme_request, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");

    content_.reset(webkit_user_content_manager_new());
    // Connected before the handler is registered, so no message can arrive while nothing listens.
    g_signal_connect(content_.get(), "script-message-received::ipc", G_CALLBACK(&PageHarness::on_post_message), this);
    webkit_user_content_manager_register_script_message_handler(content_.get(), "ipc");

    auto scripts = page_scripts({.invoke_key = setup.invoke_key, .zoom_keys = setup.zoom_keys});
    if (!scripts) {
        std::fprintf(stderr, "page script tests: %s is missing from the bundle\n", scripts.error().c_str());
        return;
    }
    for (const std::string& source : *scripts) {
        WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content_.get(), script);
        // The manager keeps its own reference, so the one from creation is dropped here.
        webkit_user_script_unref(script);
    }
    // Built after the scripts are added, so the first document already gets them ahead of its own
    // scripts.
    page_.emplace(context_.get(), content_.get(), 800, 600);
    page_->show();
}

PageHarness::~PageHarness() {
    // The view goes first, while the context and content manager it uses still exist.
    // Disconnecting then keeps a content manager that is still referenced elsewhere from calling
    // into a destroyed harness; content_ is null when no display was found.
    page_.reset();
    if (content_) g_signal_handlers_disconnect_by_data(content_.get(), this);
}

bool PageHarness::wait_until(const std::function<bool()>& done) { return ready() && page_->wait_until(done); }

bool PageHarness::load(std::string_view html) { return ready() && page_->load_html(html, kPageAddress); }

std::expected<nlohmann::json, std::string> PageHarness::run(std::string_view body) {
    if (!ready()) return std::unexpected(std::string("no web view"));
    return page_->run(body);
}

void PageHarness::post_script(const std::string& script) {
    if (ready()) page_->post_script(script);
}

std::vector<SentRequest> PageHarness::sent_with(std::string_view command) const {
    std::vector<SentRequest> found;
    std::ranges::copy_if(sent_, std::back_inserter(found),
                         [&](const SentRequest& request) { return request.command == command; });
    return found;
}

// A responder, once set, decides for both routes. By default raw scheme bodies come back as bytes
// and the rest as JSON, so a post answer holds bytes only if a responder supplies them.
Answer PageHarness::answer_for(const SentRequest& request) const {
    if (responder_) return responder_(request);
    if (request.route == SentRequest::Route::scheme && request.content_type != "application/json") {
        return Answer{.ok = true, .value = nullptr, .bytes = request.body};
    }
    return Answer{.ok = true, .value = request.payload(), .bytes = std::nullopt};
}

void PageHarness::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<PageHarness*>(self)->handle_scheme_request(request);
}

void PageHarness::handle_scheme_request(WebKitURISchemeRequest* request) {
    // Tested before the method, so a preflight fails as well, and nothing is recorded.
    if (fail_scheme_) {
        g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, "scheme blocked");
        webkit_uri_scheme_request_finish_error(request, error);
        return;
    }
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const std::string verb = method ? method : "GET";
    if (verb == "OPTIONS") {
        finish(request, 200, "", "", std::nullopt);
        return;
    }
    if (verb != "POST") {
        finish(request, 405, "text/plain", "only POST and OPTIONS are allowed", std::nullopt);
        return;
    }

    SentRequest sent;
    sent.route = SentRequest::Route::scheme;
    const char* path = webkit_uri_scheme_request_get_path(request);
    sent.command = unescape(path && path[0] == '/' ? path + 1 : "");
    if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
        // Each call overwrites the map entry, so a header name that occurs twice keeps its last
        // value.
        soup_message_headers_foreach(
            headers,
            [](const char* name, const char* value, gpointer data) {
                (*static_cast<std::map<std::string, std::string>*>(data))[lower(name)] = value;
            },
            &sent.headers);
    }
    if (auto type = sent.headers.find("content-type"); type != sent.headers.end()) sent.content_type = type->second;
    GObjectPtr<GInputStream> body(webkit_uri_scheme_request_get_http_body(request));
    sent.body = read_all(body.get());

    // The answer is worked out before sent is moved away, so a responder that looks at sent() does
    // not find the current request there yet. Recording comes before finish, so the entry exists
    // by the time the page's promise settles.
    const Answer answer = answer_for(sent);
    sent_.push_back(std::move(sent));
    if (answer.bytes) {
        // The status is 200 for failures too; Bridge-Response alone carries the outcome.
        finish(request, 200, "application/octet-stream", *answer.bytes, answer.ok ? "ok" : "error");
    } else {
        finish(request, 200, "application/json", answer.value.dump(), answer.ok ? "ok" : "error");
    }
}

void PageHarness::on_post_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
    g_autofree char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
    static_cast<PageHarness*>(self)->handle_post_message(text ? text : "");
}

void PageHarness::handle_post_message(std::string text) {
    SentRequest sent;
    sent.route = SentRequest::Route::post;
    sent.message = nlohmann::json::parse(text, nullptr, false);
    sent.body = std::move(text);
    if (sent.message.is_object()) sent.command = sent.message.value("cmd", "");

    const Answer answer = answer_for(sent);
    // Each call brings two ids, and running one of them settles it: with callback 5, error 6 and
    // payload {"first":1}, the default answer evaluates runCallback(5, {"first":1}), while a
    // failure would use 6. The id has to be read before sent is moved.
    const std::uint32_t target = answer.ok ? sent.callback() : sent.error();
    nlohmann::json value = answer.value;
    if (answer.bytes) {
        value = nlohmann::json::array();
        for (unsigned char c : *answer.bytes) value.push_back(c);
    }
    sent_.push_back(std::move(sent));
    post_script("window.__BRIDGE_INTERNALS__.runCallback(" + std::to_string(target) + ", " + value.dump() + ");");
}

}  // namespace kestrona::pagescripts
