// The page half of the event bus: the dispatch function the shell's delivery script calls, and
// the unregister function the page API calls before it asks the shell to drop a listener.
// Listeners are recorded with the bus's own registration script, as the shell does.
#include <gtest/gtest.h>

#include <string>

#include "resources/bundle.h"
#include "tests/pagescripts/page_harness.h"

namespace kestrona::pagescripts {
namespace {

// Feeds messages to the page's dispatch function and checks which handlers run, playing the
// shell's part by hand. The fixture loads a blank page and fetches the bundled registration
// script; add_listener creates a page callback and then runs that script to file the callback's
// number in a store on the window, under event name and listener id. The callback has to come
// first because the entry refers to it. Tests then dispatch to a list of ids or unregister one,
// and the last test goes through the public listen call instead. This constant repeats the store
// name that the page scripts below spell out, so they must change together.
constexpr std::string_view kStore = "__internal_unstable_listeners_object_id__";

class EventDispatch : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so tests can rely on a loaded page
    // and a script text.
    void SetUp() override {
        ASSERT_TRUE(page.load(kBlankPage));
        auto script = resources::lookup_text("js/events/register_listener.js");
        ASSERT_TRUE(script.has_value()) << "the bus's registration script is bundled";
        // Kept as text because callers append an argument list to it, which requires the script to
        // be an expression that can be called in place.
        register_listener = *script;
    }

    // Records listener `id` for `event` with a page handler that notes what it receives.
    void add_listener(const std::string& event, int id) {
        // The handler copies the event and adds the id it was created for as "via". Comparing that
        // with the event's own id shows that the right callback ran for the entry.
        auto handler = page.run("return __BRIDGE_INTERNALS__.transformCallback((e) => "
                                "(window.received = window.received || []).push({...e, via: " +
                                std::to_string(id) + "}));");
        ASSERT_TRUE(handler.has_value()) << handler.error();
        const nlohmann::json entry{{"target", {{"kind", "Any"}}}, {"handlerId", *handler}};
        // dump() writes each argument as a JSON literal, which is valid JavaScript too, so event
        // names and the entry arrive correctly quoted.
        auto done = page.run(register_listener + "(" + nlohmann::json(kStore).dump() + ", " +
                             nlohmann::json(event).dump() + ", " + std::to_string(id) + ", " + entry.dump() + ");");
        ASSERT_TRUE(done.has_value()) << done.error();
    }

    // A failing script is reported without ending the test, and the caller gets JSON null in place
    // of a result.
    nlohmann::json run(const std::string& body) {
        auto result = page.run(body);
        EXPECT_TRUE(result.has_value()) << result.error();
        return result.value_or(nlohmann::json());
    }

    PageHarness page;
    std::string register_listener;
};

// The ids are given as 9, 8, 3, 7: 8 belongs to another event and 3 to none, so both are skipped.
// What remains is 9 then 7, the order of the list and not of registration, where 7 came first.
TEST_F(EventDispatch, CallsPresentListenersInOrderAndSkipsMissingOnes) {
    add_listener("deep-link://new-url", 7);
    add_listener("deep-link://new-url", 9);
    add_listener("other", 8);
    const nlohmann::json received = run(R"(
        window.received = [];
        window.__internal_unstable_listeners_function_id__(
            {event: 'deep-link://new-url', payload: ['kestrona://open?code=1']}, [9, 8, 3, 7]);
        return window.received;)");
    EXPECT_EQ(received, nlohmann::json::parse(R"([
        {"event": "deep-link://new-url", "payload": ["kestrona://open?code=1"], "id": 9, "via": 9},
        {"event": "deep-link://new-url", "payload": ["kestrona://open?code=1"], "id": 7, "via": 7}])"));
}

// No listener is added here, so the store does not exist. Dispatch must neither throw, which run
// would report, nor create the store as a side effect.
TEST_F(EventDispatch, WithoutAnyListenerStoreDeliveryDoesNothing) {
    EXPECT_EQ(run(R"(
        window.__internal_unstable_listeners_function_id__({event: 'anything', payload: null}, [1, 2]);
        return '__internal_unstable_listeners_object_id__' in window;)"),
              false);
}

// The callback's number is read from the entry before unregistering, so that its removal can be
// looked up afterwards. The dispatch that follows finds the entry but must call nothing.
TEST_F(EventDispatch, UnregisterDropsTheHandlerButKeepsTheStoreEntry) {
    add_listener("bridge://focus", 4);
    const nlohmann::json result = run(R"(
        const store = window.__internal_unstable_listeners_object_id__;
        const handlerId = store['bridge://focus'][4].handlerId;
        __BRIDGE_EVENT_PLUGIN_INTERNALS__.unregisterListener('bridge://focus', 4);
        window.received = [];
        window.__internal_unstable_listeners_function_id__({event: 'bridge://focus', payload: null}, [4]);
        return {handlerGone: !__BRIDGE_INTERNALS__.callbacks.has(handlerId),
                entryKept: '4' in store['bridge://focus'], received: window.received.length};)");
    EXPECT_EQ(result["handlerGone"], true);
    EXPECT_EQ(result["entryKept"], true);
    EXPECT_EQ(result["received"], 0) << "the kept entry points at a callback that no longer exists";
}

TEST_F(EventDispatch, UnregisterThrowsForAnUnknownIdUnderAKnownEventOnly) {
    // Turns each call's result into a word or an exception class name, so one script can report
    // three calls even if some throw.
    const std::string attempt = R"(
        const outcome = (call) => { try { call(); return 'returned'; } catch (e) { return e.constructor.name; } };
        return {
            beforeAnyStore: outcome(() => __BRIDGE_EVENT_PLUGIN_INTERNALS__.unregisterListener('bridge://blur', 1)),
            unknownEvent: outcome(() => __BRIDGE_EVENT_PLUGIN_INTERNALS__.unregisterListener('never-listened', 1)),
            unknownId: outcome(() => __BRIDGE_EVENT_PLUGIN_INTERNALS__.unregisterListener('bridge://blur', 99)),
        };)";
    // The script runs twice. The first run is read for the case without a store, the second, after
    // id 5 is registered, for an event never listened to and for id 99, which is missing beside 5.
    EXPECT_EQ(run(attempt)["beforeAnyStore"], "returned");
    add_listener("bridge://blur", 5);
    const nlohmann::json result = run(attempt);
    EXPECT_EQ(result["unknownEvent"], "returned");
    EXPECT_EQ(result["unknownId"], "TypeError");
}

TEST_F(EventDispatch, ThePageApiListensAndUnlistensThroughTheBus) {
    page.set_responder([](const SentRequest& request) {
        // The answer becomes the listener id, so this 11 has to match the one registered,
        // dispatched to and expected in the unlisten request below.
        if (request.command == "plugin:event|listen") return Answer{.ok = true, .value = 11, .bytes = std::nullopt};
        return Answer{};
    });
    // The shell records the listener with the registration script; done here by hand.
    auto listened = page.run(R"(
        window.received = [];
        window.stopListening = await __BRIDGE__.event.listen('my-event', (e) => window.received.push(e),
                                                            {target: 'main'});
        return true;)");
    ASSERT_TRUE(listened.has_value()) << listened.error();
    const auto listen = page.sent_with("plugin:event|listen");
    ASSERT_EQ(listen.size(), 1u);
    EXPECT_EQ(listen[0].payload()["event"], "my-event");
    EXPECT_EQ(listen[0].payload()["target"], nlohmann::json::parse(R"({"kind": "AnyLabel", "label": "main"})"));
    // The callback number that listen created. Reusing it in the entry makes dispatch reach the
    // function the page passed in.
    const auto handler = listen[0].payload()["handler"].get<std::uint32_t>();

    const nlohmann::json entry{{"target", {{"kind", "AnyLabel"}, {"label", "main"}}}, {"handlerId", handler}};
    ASSERT_TRUE(page.run(register_listener + "(" + nlohmann::json(kStore).dump() + ", \"my-event\", 11, " +
                         entry.dump() + ");").has_value());
    // Dispatches on both sides of the unlisten call: n 1 must arrive and n 2 must not, although
    // both messages name id 11.
    EXPECT_EQ(run(R"(
        window.__internal_unstable_listeners_function_id__({event: 'my-event', payload: {n: 1}}, [11]);
        await window.stopListening();
        window.__internal_unstable_listeners_function_id__({event: 'my-event', payload: {n: 2}}, [11]);
        return window.received;)"),
              nlohmann::json::parse(R"([{"event": "my-event", "payload": {"n": 1}, "id": 11}])"));
    const auto unlisten = page.sent_with("plugin:event|unlisten");
    ASSERT_EQ(unlisten.size(), 1u);
    EXPECT_EQ(unlisten[0].payload(), nlohmann::json::parse(R"({"event": "my-event", "eventId": 11})"));
}

}  // namespace
}  // namespace kestrona::pagescripts
