// The page API (__BRIDGE__): frozen namespaces whose functions send the shell's commands with
// the shell's argument keys, window objects built from the page's metadata, page-local creation
// events, the close-request hand-shake, and the plug-in listener fallback.
#include <gtest/gtest.h>

#include <string>

#include "resources/bundle.h"
#include "tests/pagescripts/page_harness.h"

namespace kestrona::pagescripts {
namespace {

// Calls the page API from script and checks the requests the harness records, with a responder
// standing in for the shell's answers. A table covers wrappers that send a single command, one
// expression per row. The other tests follow longer exchanges: they pick the callback number or
// listener id out of a captured request and feed it back into the page as the shell would. The
// record of sent requests grows until cleared, so tests that loop clear it at the start of each
// round.
struct Wrapper {
    const char* call;       // page expression, awaited
    const char* command;    // command it sends
    const char* arguments;  // JSON of the arguments the shell reads
};

// Some rows show a conversion. A string target for emitTo becomes an AnyLabel object while an
// object passes unchanged, a payload left out leaves no key behind, and the single path given to
// revealItemInDir is sent as a one-element list. The webview window's minimize uses the same
// command as the plain window's.
const Wrapper kWrappers[] = {
    {"__BRIDGE__.window.getCurrentWindow().startDragging()", "plugin:window|start_dragging", R"({"label":"main"})"},
    {"__BRIDGE__.window.getCurrentWindow().minimize()", "plugin:window|minimize", R"({"label":"main"})"},
    {"__BRIDGE__.window.getCurrentWindow().toggleMaximize()", "plugin:window|toggle_maximize", R"({"label":"main"})"},
    {"__BRIDGE__.window.getCurrentWindow().close()", "plugin:window|close", R"({"label":"main"})"},
    {"__BRIDGE__.window.getCurrentWindow().isMaximized()", "plugin:window|is_maximized", R"({"label":"main"})"},
    {"__BRIDGE__.webviewWindow.getCurrentWebviewWindow().minimize()", "plugin:window|minimize", R"({"label":"main"})"},
    {"__BRIDGE__.window.currentMonitor()", "plugin:window|current_monitor", "{}"},
    {"__BRIDGE__.window.availableMonitors()", "plugin:window|available_monitors", "{}"},
    {"__BRIDGE__.window.monitorFromPoint(3, 4)", "plugin:window|monitor_from_point", R"({"x":3,"y":4})"},
    {"__BRIDGE__.window.getAllWindows()", "plugin:window|get_all_windows", "{}"},
    {"__BRIDGE__.webview.getCurrentWebview().setZoom(1.5)", "plugin:webview|set_webview_zoom",
     R"({"label":"main","value":1.5})"},
    {"__BRIDGE__.event.emit('ping', {n: 1})", "plugin:event|emit", R"({"event":"ping","payload":{"n":1}})"},
    {"__BRIDGE__.event.emitTo('main', 'ping', 2)", "plugin:event|emit_to",
     R"({"target":{"kind":"AnyLabel","label":"main"},"event":"ping","payload":2})"},
    {"__BRIDGE__.event.emitTo({kind: 'App'}, 'ping')", "plugin:event|emit_to",
     R"({"target":{"kind":"App"},"event":"ping"})"},
    {"__BRIDGE__.deepLink.getCurrent()", "plugin:deep-link|get_current", "{}"},
    {"__BRIDGE__.deepLink.isRegistered('kestrona')", "plugin:deep-link|is_registered", R"({"protocol":"kestrona"})"},
    {"__BRIDGE__.deepLink.register('kestrona')", "plugin:deep-link|register", R"({"protocol":"kestrona"})"},
    {"__BRIDGE__.deepLink.unregister('kestrona')", "plugin:deep-link|unregister", R"({"protocol":"kestrona"})"},
    {"__BRIDGE__.opener.openUrl('https://example.org/', 'firefox')", "plugin:opener|open_url",
     R"({"url":"https://example.org/","with":"firefox"})"},
    {"__BRIDGE__.opener.openPath('/tmp/a.txt')", "plugin:opener|open_path", R"({"path":"/tmp/a.txt"})"},
    {"__BRIDGE__.opener.revealItemInDir('/tmp/a.txt')", "plugin:opener|reveal_item_in_dir",
     R"({"paths":["/tmp/a.txt"]})"},
    {"__BRIDGE__.core.checkPermissions('camera')", "plugin:camera|check_permissions", "{}"},
    {"__BRIDGE__.core.requestPermissions('camera')", "plugin:camera|request_permissions", "{}"},
    {"new __BRIDGE__.core.Resource(5).close()", "plugin:resources|close", R"({"rid":5})"},
    {"__BRIDGE__.app.getVersion()", "plugin:app|version", "{}"},
    {"__BRIDGE__.path.join('a', 'b')", "plugin:path|join", R"({"paths":["a","b"]})"},
};

// GoogleTest builds a new fixture for each test, so callbacks, listeners and responders from one
// test do not reach the next.
class PageApi : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.load(kBlankPage)); }

    // Reports a script error without ending the test and hands back JSON null in that case.
    nlohmann::json run(const std::string& body) {
        auto result = page.run(body);
        EXPECT_TRUE(result.has_value()) << result.error();
        return result.value_or(nlohmann::json());
    }

    PageHarness page;
};

TEST_F(PageApi, WrappersSendTheirCommandWithTheShellsArgumentKeys) {
    // Answers shaped like the shell's, so that wrappers that read the answer do not trip over it.
    page.set_responder([](const SentRequest& request) {
        // These two commands need an array, since their wrappers go on to process a list.
        if (request.command == "plugin:window|available_monitors" || request.command == "plugin:window|get_all_windows") {
            return Answer{.ok = true, .value = nlohmann::json::array(), .bytes = std::nullopt};
        }
        return Answer{};
    });
    for (const Wrapper& wrapper : kWrappers) {
        SCOPED_TRACE(wrapper.call);
        // Needed for the exact count below, which would otherwise include the requests of earlier
        // rows.
        page.clear_sent();
        // Awaits the wrapper but discards its result, so a value that has no JSON form, such as a
        // window object, does not have to leave the page.
        run(std::string("await ") + wrapper.call + "; return true;");
        // Exactly one request per call: a wrapper that sent an extra one would fail even if the
        // first was right.
        ASSERT_EQ(page.sent().size(), 1u);
        EXPECT_EQ(page.sent()[0].command, wrapper.command);
        // Parsed values are compared, so key order does not matter, but an additional, missing or
        // renamed key fails the row.
        EXPECT_EQ(page.sent()[0].payload(), nlohmann::json::parse(wrapper.arguments));
    }
}

TEST_F(PageApi, NamespacesAreFrozenAndTheApiObjectTakesPluginMembers) {
    // Collects everything in one script, so the checks describe the same state of the page.
    // Identity is compared inside the page, because objects would lose it on their way out as
    // JSON.
    const nlohmann::json result = run(R"(
        const names = ['core', 'event', 'window', 'webview', 'webviewWindow', 'app', 'path', 'image', 'menu',
                       'tray', 'dpi', 'mocks'];
        return {
            frozen: names.filter((name) => Object.isFrozen(__BRIDGE__[name])),
            sameObject: window.__BRIDGE__ === __BRIDGE_IIFE__,
            deepLink: __BRIDGE__.deepLink === __BRIDGE_PLUGIN_DEEP_LINK__,
            opener: __BRIDGE__.opener === __BRIDGE_PLUGIN_OPENER__,
            isBridge: __BRIDGE__.core.isBridge(),
            serializeKey: __BRIDGE__.core.SERIALIZE_TO_IPC_FN,
            sep: __BRIDGE__.path.sep(),
            delimiter: __BRIDGE__.path.delimiter(),
            events: [__BRIDGE__.event.BridgeEvent.WINDOW_CLOSE_REQUESTED, __BRIDGE__.event.BridgeEvent.SUSPENDED],
        };)");
    // The script tests twelve names, so one unfrozen namespace would bring this to 11.
    EXPECT_EQ(result["frozen"].size(), 12u);
    EXPECT_EQ(result["sameObject"], true);
    EXPECT_EQ(result["deepLink"], true);
    EXPECT_EQ(result["opener"], true);
    EXPECT_EQ(result["isBridge"], true);
    EXPECT_EQ(result["serializeKey"], "__BRIDGE_TO_IPC_KEY__");
    // These are the POSIX separators, so the expectation is tied to platforms that use them.
    EXPECT_EQ(result["sep"], "/");
    EXPECT_EQ(result["delimiter"], ":");
    // Two plain strings in braces make a JSON array, not an object. The outer parentheses keep the
    // macro from splitting the list at its comma.
    EXPECT_EQ(result["events"], (nlohmann::json{"bridge://close-requested", "bridge://suspended"}));
}

// The shell refuses to create the second window, and the refusal must come back as an error event
// on that window object. The current window listens for the same event name, so an event delivered
// too widely would add an "other" pair to the result. The script returns once the new window's
// listener has fired.
TEST_F(PageApi, CreationOutcomesAreEmittedToTheObjectsOwnListenersOnly) {
    page.set_responder([](const SentRequest& request) {
        if (request.command == "plugin:window|create") {
            // A failed answer, whose text must turn up unchanged as the event's payload.
            return Answer{.ok = false, .value = "Command plugin:window|create not allowed by ACL", .bytes = std::nullopt};
        }
        return Answer{};
    });
    const nlohmann::json result = run(R"(
        const seen = [];
        const created = new __BRIDGE__.window.Window('second');
        const other = __BRIDGE__.window.getCurrentWindow();
        await other.listen('bridge://error', (e) => seen.push(['other', e]));
        await new Promise((resolve) => {
            created.listen('bridge://error', (e) => { seen.push(['created', e]); resolve(); });
        });
        return seen;)");
    // The id of -1 marks the event as one made in the page, as no shell listener id is involved.
    EXPECT_EQ(result, nlohmann::json::parse(R"([["created", {"event": "bridge://error", "id": -1,
        "payload": "Command plugin:window|create not allowed by ACL"}]])"));
    const auto create = page.sent_with("plugin:window|create");
    ASSERT_EQ(create.size(), 1u);
    // Checks just the label, leaving room for further creation options.
    EXPECT_EQ(create[0].payload()["options"]["label"], "second");
    EXPECT_TRUE(page.sent_with("plugin:event|listen").empty()) << "page-local events never reach the shell";
}

// Runs the same exchange twice on one page, first letting the close go ahead and then preventing
// it. The first round's listener is never removed, but each dispatch names the new id alone, so
// the older handler stays silent.
TEST_F(PageApi, ACloseRequestDestroysTheWindowUnlessTheHandlerPreventsIt) {
    auto register_listener = resources::lookup_text("js/events/register_listener.js");
    ASSERT_TRUE(register_listener.has_value());
    int next_id = 30;
    page.set_responder([&next_id](const SentRequest& request) {
        // Gives each listener its own id, 30 in the first round and 31 in the second. The counter
        // is captured by reference, so the test body can see which id was handed out.
        if (request.command == "plugin:event|listen") return Answer{.ok = true, .value = next_id++, .bytes = std::nullopt};
        return Answer{};
    });
    for (const bool prevent : {false, true}) {
        SCOPED_TRACE(prevent ? "prevented" : "not prevented");
        page.clear_sent();
        // A new promise is made each round, as a settled one would let the second round run on
        // without waiting. In the preventing case the handler cancels the event before it signals
        // that it is done.
        run(std::string("window.closeHandled = new Promise((resolve) => { window.closeDone = resolve; });\n"
                        "await __BRIDGE__.window.getCurrentWindow().onCloseRequested((event) => {") +
            (prevent ? "event.preventDefault();" : "") + "window.closeDone(); }); return true;");
        const auto listen = page.sent_with("plugin:event|listen");
        // One listen per round is also what makes the id calculation below correct.
        ASSERT_EQ(listen.size(), 1u);
        EXPECT_EQ(listen[0].payload()["target"], nlohmann::json::parse(R"({"kind":"Window","label":"main"})"));
        EXPECT_EQ(listen[0].payload()["event"], "bridge://close-requested");
        // The counter has already moved on: after the first answer it stands at 31, so the id in
        // use is 30.
        const int id = next_id - 1;
        const nlohmann::json entry{{"target", listen[0].payload()["target"]},
                                   {"handlerId", listen[0].payload()["handler"]}};
        // Does the shell's two steps in order, recording the listener and then dispatching to it.
        // The handler signals from within its own body, before the API can act on the outcome, so
        // the flush afterwards gives a destroy request time to be recorded.
        run(*register_listener + "(\"__internal_unstable_listeners_object_id__\", \"bridge://close-requested\", " +
            std::to_string(id) + ", " + entry.dump() + ");\n" +
            "window.__internal_unstable_listeners_function_id__({event: 'bridge://close-requested', payload: null}, [" +
            std::to_string(id) + "]);\nawait window.closeHandled;\n"
            "await __BRIDGE_INTERNALS__.invoke('plugin:test|flush'); return true;");
        if (prevent) {
            // Holds for this round because the record was cleared after the first one, which did
            // send a destroy.
            EXPECT_TRUE(page.sent_with("plugin:window|destroy").empty());
        } else {
            // Waits for the request, and stops the test if it never comes, before the first match
            // is indexed.
            ASSERT_TRUE(page.wait_until([&] { return !page.sent_with("plugin:window|destroy").empty(); }));
            EXPECT_EQ(page.sent_with("plugin:window|destroy")[0].payload(), nlohmann::json::parse(R"({"label":"main"})"));
        }
    }
}

// The snake_case command is refused, so the same registration has to be repeated under its
// camelCase name. Removal is answered normally and therefore stays with the snake_case name.
TEST_F(PageApi, PluginListenersFallBackToTheCamelCaseCommand) {
    page.set_responder([](const SentRequest& request) {
        if (request.command == "plugin:sample|register_listener") {
            return Answer{.ok = false, .value = "Command register_listener not found", .bytes = std::nullopt};
        }
        return Answer{};
    });
    const nlohmann::json result = run(R"(
        const listener = await __BRIDGE__.core.addPluginListener('sample', 'changed', () => {});
        await listener.unregister();
        return {channelId: listener.channelId, registered: __BRIDGE_INTERNALS__.callbacks.has(listener.channelId)};)");
    const auto first = page.sent_with("plugin:sample|register_listener");
    const auto second = page.sent_with("plugin:sample|registerListener");
    const auto removed = page.sent_with("plugin:sample|remove_listener");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(removed.size(), 1u);
    // The channel travels in two forms: registration sends it as a prefixed string, removal as the
    // bare number. A channelId of 12 would be "__CHANNEL__:12" in the first and 12 in the second.
    const std::string channel = "__CHANNEL__:" + std::to_string(result["channelId"].get<std::uint32_t>());
    // Here each inner pair begins with a string, so the braces build a JSON object.
    EXPECT_EQ(second[0].payload(), (nlohmann::json{{"event", "changed"}, {"handler", channel}}));
    EXPECT_EQ(removed[0].payload(), (nlohmann::json{{"event", "changed"}, {"channelId", result["channelId"]}}));
}

// Checks both ends of the subscription: the listen request it sends, and what the page's function
// receives when that request's callback is run.
TEST_F(PageApi, OnOpenUrlHearsEveryDeepLinkEventWithItsPayload) {
    page.set_responder([](const SentRequest& request) {
        if (request.command == "plugin:event|listen") return Answer{.ok = true, .value = 3, .bytes = std::nullopt};
        return Answer{};
    });
    run("window.links = []; await __BRIDGE__.deepLink.onOpenUrl((urls) => window.links.push(urls)); return true;");
    const auto listen = page.sent_with("plugin:event|listen");
    ASSERT_EQ(listen.size(), 1u);
    EXPECT_EQ(listen[0].payload()["event"], "deep-link://new-url");
    // The kind "Any" carries no label, so the subscription is not bound to one window.
    EXPECT_EQ(listen[0].payload()["target"], nlohmann::json::parse(R"({"kind":"Any"})"));
    const auto handler = listen[0].payload()["handler"].get<std::uint32_t>();
    // Runs the callback directly by its number, without a store entry or the dispatch function.
    // The page's function gets the payload and not the whole event, and pushes that list as one
    // element, which is why the expected value is a list within a list.
    EXPECT_EQ(run("__BRIDGE_INTERNALS__.runCallback(" + std::to_string(handler) +
                  ", {event: 'deep-link://new-url', payload: ['kestrona://open?code=1'], id: 3});\n"
                  "return window.links;"),
              nlohmann::json::parse(R"([["kestrona://open?code=1"]])"));
}

}  // namespace
}  // namespace kestrona::pagescripts
