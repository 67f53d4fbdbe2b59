// The floor of the IPC benchmark: the least a WebKitGTK program does to exchange values with its
// page. A custom scheme "echo" answers a POST with its own body and serves 1 MiB of raw bytes or
// of JSON; a bare script-message handler "echo" answers each posted text by evaluating a reply
// call in the page. No access check, no key, no callback table. The program runs the shared
// workload on each route and prints one JSON line with the medians.
#include <gtk/gtk.h>
#include <jsc/jsc.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/ipc/workload.h"

namespace {

using kestrona::benchipc::kMiB;

// Built once, on the first call; each answer then copies it. The bytes count from 0 to 250 and
// start again, so offset 251 holds 0 and offset 256 holds 5: the pattern does not line up with
// power-of-two blocks.
const std::string& raw_payload() {
    static const std::string bytes = [] {
        std::string text(kMiB, '\0');
        for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 251);
        return text;
    }();
    return bytes;
}

// The quotes overwrite the first and last characters, so the text stays at 1,048,576 bytes and
// parses to a string of 1,048,574, the length the workload checks as size - 2.
const std::string& json_payload() {
    static const std::string text = [] {
        std::string quoted(kMiB, 'j');
        quoted.front() = quoted.back() = '"';
        return quoted;
    }();
    return text;
}

std::string read_all(GInputStream* stream) {
    std::string bytes;
    if (stream == nullptr) return bytes;
    char chunk[1024];
    for (;;) {
        const gssize got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
        // Zero is the end of the stream and a negative count is an error; both stop the loop, and
        // the bytes gathered so far are returned.
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

void answer(WebKitURISchemeRequest* request, std::string body, const char* type) {
    auto* kept = new std::string(std::move(body));
    // The bytes point into the heap string rather than copying it again; the free function deletes
    // that string when the last reference goes.
    GBytes* bytes = g_bytes_new_with_free_func(kept->data(), kept->size(),
                                               [](gpointer data) { delete static_cast<std::string*>(data); }, kept);
    g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(bytes);
    const auto length = static_cast<gint64>(g_bytes_get_size(bytes));
    // The stream holds its own reference, so the string stays alive after this function returns,
    // for as long as something still holds the stream.
    g_bytes_unref(bytes);
    g_autoptr(WebKitURISchemeResponse) response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(response, type);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", type);
    // The page's origin is an https address, so its fetch of an echo address is cross-origin and
    // the script could not read the answer without this header.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    // The small call posts with a JSON Content-Type, which a cross-origin request may carry only
    // when the server allows that header.
    soup_message_headers_append(headers, "Access-Control-Allow-Headers", "*");
    // The response takes ownership of the headers, so they are not freed here.
    webkit_uri_scheme_response_set_http_headers(response, headers);
    webkit_uri_scheme_request_finish_with_response(request, response);
}

void on_echo_scheme(WebKitURISchemeRequest* request, gpointer) {
    const std::string_view path = webkit_uri_scheme_request_get_path(request);
    if (path == "/raw") return answer(request, raw_payload(), "application/octet-stream");
    if (path == "/json") return answer(request, json_payload(), "application/json");
    // A request without a body gives a null stream, which read_all turns into an empty string.
    g_autoptr(GInputStream) body = webkit_uri_scheme_request_get_http_body(request);
    answer(request, read_all(body), "application/json");
}

void on_echo_message(WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer view) {
    g_autofree char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(message));
    // The posted text is already JSON, so it is pasted in as the argument without being parsed
    // here: {"id":7,"payload":{}} becomes window.__floorReply({"id":7,"payload":{}});
    const std::string script = std::string("window.__floorReply(") + (text ? text : "null") + ");";
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view), script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// Reads `route`, so that constant must be declared ahead of this text. On the post route a call
// stores its resolve function under a fresh id and the reply finds it by that id; on the other
// routes smallCall is a plain fetch, whose answer needs no such matching.
constexpr std::string_view kRoutes = R"JS(
const pending = new Map();
let sequence = 0;
window.__floorReply = (message) => { const resolve = pending.get(message.id); pending.delete(message.id); resolve(message.payload); };
const smallCall = route === 'post'
  ? (payload) => new Promise((resolve) => {
      const id = ++sequence;
      pending.set(id, resolve);
      window.webkit.messageHandlers.echo.postMessage(JSON.stringify({id, payload}));
    })
  : (payload) => fetch('echo://localhost/echo', {method: 'POST', headers: {'Content-Type': 'application/json'},
                                                  body: JSON.stringify(payload)}).then((r) => r.json());
const bigRaw = () => fetch('echo://localhost/raw').then((r) => r.arrayBuffer());
const bigJson = () => fetch('echo://localhost/json').then((r) => r.json());
)JS";

// Shared by measure and its completion callback. A fresh `value` is JSON null, which a script
// could also return, so `done` alone tells that the call has finished.
struct Run {
    bool done = false;
    nlohmann::json value;
};

// Takes the flag by reference because callbacks set it while the loop iterates. The iteration
// blocks when idle, so the timer serves two purposes: it marks the wait as expired and it wakes
// the loop to notice.
bool run_loop_until(const bool& done) {
    bool expired = false;
    const guint timer = g_timeout_add_seconds(
        120, [](gpointer flag) -> gboolean { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; }, &expired);
    while (!done && !expired) g_main_context_iteration(nullptr, TRUE);
    // A timer that fired has already removed itself, and removing its id again would draw a GLib
    // warning.
    if (!expired) g_source_remove(timer);
    return done;
}

nlohmann::json measure(WebKitWebView* view, std::string_view mode, std::string_view route, int count) {
    // The order matters: the constants come first, then the route functions that read `route`,
    // then the workload that calls them. A post run starts with const mode = 'latency', route =
    // 'post', count = 1000, size = 1048576;
    const std::string body = "const mode = '" + std::string(mode) + "', route = '" + std::string(route) +
                             "', count = " + std::to_string(count) + ", size = " + std::to_string(kMiB) + ";\n" +
                             std::string(kRoutes) + std::string(kestrona::benchipc::kWorkload);
    // The callback gets its own shared pointer. If the wait expires first, this function returns
    // JSON null and a late callback still writes to a live Run, not to a dead stack frame.
    auto run = std::make_shared<Run>();
    webkit_web_view_call_async_javascript_function(
        view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes back the heap-allocated pointer passed as user data, so it is released on both
            // the success and the error path.
            std::unique_ptr<std::shared_ptr<Run>> holder(static_cast<std::shared_ptr<Run>*>(data));
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (value) {
                g_autofree char* text = jsc_value_to_json(value, 0);
                (*holder)->value = nlohmann::json::parse(text ? text : "null", nullptr, false);
            } else {
                (*holder)->value = {{"error", error ? error->message : "failed"}};
            }
            (*holder)->done = true;
        },
        new std::shared_ptr<Run>(run));
    run_loop_until(run->done);
    return run->value;
}

}  // namespace

int main(int argc, char** argv) {
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs("floor: no display\n", stderr);
        return 1;
    }
    WebKitWebContext* context = webkit_web_context_get_default();
    webkit_web_context_register_uri_scheme(context, "echo", on_echo_scheme, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, "echo");
    // An https page may not fetch from a scheme the engine holds insecure, and a cross-origin
    // fetch also needs the scheme to be CORS-enabled; both are set before the page loads.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "echo");

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    auto* view = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
    // The view keeps its own reference, which is what makes the later uses of `content` valid.
    g_object_unref(content);
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Connected before the handler is registered, so no message can arrive without a listener. The
    // detail after "::" must match the registered name.
    g_signal_connect(content, "script-message-received::echo", G_CALLBACK(on_echo_message), view);
    webkit_user_content_manager_register_script_message_handler(content, "echo");

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show_all(window);

    bool loaded = false;
    g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                         if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
                     }),
                     &loaded);
    webkit_web_view_load_html(view, "<!doctype html><title>floor</title>", "https://app.kestrona.test/page");
    if (!run_loop_until(loaded)) return 1;

    using namespace kestrona::benchipc;
    // Braced initialisers are evaluated left to right, so the runs follow one another in this
    // order and both latency runs finish before any large transfer.
    const nlohmann::json results = {{"program", "floor"},
                                    {"scheme", measure(view, "latency", "scheme", kLatencyCalls)},
                                    {"post", measure(view, "latency", "post", kLatencyCalls)},
                                    {"raw", measure(view, "transfer", "raw", kTransferCalls)},
                                    {"json", measure(view, "transfer", "json", kTransferCalls)}};
    std::printf("%s\n", results.dump().c_str());
    std::fflush(stdout);
    // The handler holds the address of a local variable, so it is disconnected before the view is
    // torn down and `loaded` goes out of scope.
    g_signal_handlers_disconnect_by_data(view, &loaded);
    gtk_widget_destroy(window);
    return 0;
}
