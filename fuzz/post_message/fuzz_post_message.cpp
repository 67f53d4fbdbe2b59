// Feeds arbitrary texts to the parser of posted bridge messages, then runs the script the page
// would receive in a real script engine: the console error of a refused message, or the failure
// answer of a parsed command through the shipped reply path. The script must parse and run, and
// must hand the page exactly the callback id and the text it was given.
#include <jsc/jsc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/transport/bridge_reply.h"
#include "bridge/transport/callback_script.h"
#include "bridge/transport/channel_data_queue.h"
#include "bridge/transport/json_text.h"
#include "bridge/transport/post_message_parser.h"
#include "bridge/transport/script_reply.h"
#include "tests/support/fake_page_host.h"

namespace {

using namespace kestrona;

void require(bool holds) {
    if (!holds) std::abort();
}

// A script context with the two page functions the shell's scripts call; each records the
// [id, value] entry it was called with in `received`.
class PageStandIn {
public:
    PageStandIn() : context_(jsc_context_new()) {
        run("globalThis.window = globalThis;"
            "window.__BRIDGE_INTERNALS__ = {runCallbackEntry(entry) { globalThis.received = entry; }};"
            "globalThis.console = {error(message) { globalThis.received = ['console', message]; }};");
    }
    ~PageStandIn() { g_object_unref(context_); }
    PageStandIn(const PageStandIn&) = delete;
    PageStandIn& operator=(const PageStandIn&) = delete;

    // Runs `script` after forgetting the last entry; false when it did not parse or threw.
    bool run(std::string_view script) {
        g_object_unref(jsc_context_evaluate(context_, "globalThis.received = undefined", -1));
        g_object_unref(jsc_context_evaluate(context_, script.data(), static_cast<gssize>(script.size())));
        if (jsc_context_get_exception(context_) == nullptr) return true;
        jsc_context_clear_exception(context_);
        return false;
    }

    // The first member of the recorded entry as text.
    std::string received_id() { return text_of("String(received[0])"); }
    // The second member, which must be a string.
    std::string received_text() {
        require(text_of("typeof received[1]") == "string");
        return text_of("received[1]");
    }

private:
    std::string text_of(const char* expression) {
        JSCValue* value = jsc_context_evaluate(context_, expression, -1);
        GBytes* bytes = jsc_value_to_string_as_bytes(value);
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
        std::string text(data ? data : "", size);
        g_bytes_unref(bytes);
        g_object_unref(value);
        return text;
    }

    JSCContext* context_;
};

// The text as the page receives it: the shell writes JSON that replaces bytes that are not UTF-8.
std::string as_page_reads(const std::string& text) {
    return nlohmann::json::parse(transport::json_text(nlohmann::json(text))).get<std::string>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrona::transport;
    static PageStandIn page;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto posted = parse_post_message("https://app.kestrona.test/login", text);
    if (!posted) {
        require(page.run(console_error_script(posted.error())));
        require(page.received_id() == "console");
        require(page.received_text() == as_page_reads(posted.error()));
        return 0;
    }

    auto host = std::make_shared<testsupport::FakePageHost>("main", "main");
    ChannelDataQueue channel_data;
    const std::string failure = "Command " + posted->request.command + " not found";
    script_reply_sink(host, channel_data, posted->request.command, posted->request.callback, posted->request.error,
                      posted->custom_protocol_blocked)
        ->deliver(failure_reply(failure));
    const auto scripts = host->scripts();
    require(scripts.size() == 1);
    require(page.run(scripts.front()));
    require(page.received_id() == std::to_string(posted->request.error));
    require(page.received_text() == as_page_reads(failure));
    return 0;
}
