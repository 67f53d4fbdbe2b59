// A real web view with the bridge's page scripts installed, and just enough of the shell around
// it to talk to them: the "ipc" scheme and the "ipc" message handler record what the page sends
// and answer it the way the shell's transport does (Bridge-Response header on the scheme route,
// an evaluated runCallback call on the post route). Pages load as documents of the application
// host. Every wait runs the GLib main loop until the awaited thing happened, bounded by a
// failsafe timeout (the engine page of tests/support).
#pragma once

#include <webkit2/webkit2.h>

#include <nlohmann/json.hpp>

#include "tests/support/engine_page.h"

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::pagescripts {

inline constexpr std::string_view kTestInvokeKey = "Kx7!q9Lm2@xP5$wR8&zT";
inline constexpr std::string_view kPageAddress = "https://app.kestrona.test/";
// A page with nothing of its own: the tests that need only the injected scripts load it.
inline constexpr std::string_view kBlankPage = "<!doctype html><html><body><p>page</p></body></html>";

// One request as the page sent it, on either route.
struct SentRequest {
    enum class Route { scheme, post };
    Route route = Route::scheme;
    std::string command;
    std::string content_type;                    // scheme route
    std::string body;                            // scheme route: the raw body; post route: the posted text
    std::map<std::string, std::string> headers;  // scheme route, names in lower case
    nlohmann::json message;                      // post route: the parsed message

    // The arguments as JSON: the parsed body (scheme) or the message's payload (post).
    nlohmann::json payload() const;
    std::uint32_t callback() const;
    std::uint32_t error() const;
};

// How the stand-in shell answers one request: success or failure, with a JSON value or, on
// success, raw bytes.
struct Answer {
    bool ok = true;
    nlohmann::json value = nullptr;
    std::optional<std::string> bytes;
};

struct PageSetup {
    std::string invoke_key{kTestInvokeKey};
    bool zoom_keys = false;
};

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

class PageHarness {
public:
    explicit PageHarness(PageSetup setup = {});
    ~PageHarness();
    PageHarness(const PageHarness&) = delete;
    PageHarness& operator=(const PageHarness&) = delete;

    // Loads `html` as a page of the application host; false when it did not finish loading.
    bool load(std::string_view html);

    // Runs `body` as the body of an async function in the page's top frame and waits for its
    // promise. The result comes back as JSON (undefined as null); an exception as its text.
    std::expected<nlohmann::json, std::string> run(std::string_view body);

    // Hands a script to the page without waiting, the way the shell delivers callbacks.
    void post_script(const std::string& script);

    // Runs the main loop until `done` holds or the failsafe timeout passes.
    bool wait_until(const std::function<bool()>& done);

    const std::vector<SentRequest>& sent() const { return sent_; }
    std::vector<SentRequest> sent_with(std::string_view command) const;
    void clear_sent() { sent_.clear(); }

    // While set, every scheme request fails at the network level, as when a page's own policy
    // blocks the scheme.
    void fail_scheme_requests(bool fail) { fail_scheme_ = fail; }

    // Replaces the default answer (an echo of the arguments) for the requests that follow.
    void set_responder(std::function<Answer(const SentRequest&)> responder) { responder_ = std::move(responder); }

    bool ready() const { return page_.has_value(); }

private:
    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
    static void on_post_message(WebKitUserContentManager* manager, WebKitJavascriptResult* result, gpointer self);

    void handle_scheme_request(WebKitURISchemeRequest* request);
    void handle_post_message(std::string text);
    Answer answer_for(const SentRequest& request) const;

    GObjectPtr<WebKitWebContext> context_;
    GObjectPtr<WebKitUserContentManager> content_;
    std::optional<testsupport::EnginePage> page_;  // only once the scripts are installed
    std::vector<SentRequest> sent_;
    std::function<Answer(const SentRequest&)> responder_;
    bool fail_scheme_ = false;
};

}  // namespace kestrona::pagescripts
