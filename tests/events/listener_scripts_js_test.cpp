// The registration and delivery scripts run in a real script engine against the page half the
// shell injects: the bundled bootstrap and core scripts, whose dispatch function looks the
// listener store up and runs the callbacks of the chosen ids. The callback table gets recording
// entries for the handler ids the tests use.
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include "bridge/events/listener_scripts.h"
#include "resources/bundle.h"

namespace kestrona::events {
namespace {

// Evaluates the generated scripts in a JavaScriptCore context and reads back what they did to the
// page. The fixture loads the bootstrap script, the core script and then these callbacks, which
// need the callback table to exist. Tests register listeners, deliver an event and inspect the
// store or the array ran, which gets one [id, data] pair per callback in calling order. A test
// with a new handler id has to add it to the list here.
constexpr std::string_view kRecordingCallbacks = R"js(
var ran = [];
for (const id of [10, 50, 60, 77, 78]) {
  window.__BRIDGE_INTERNALS__.callbacks.set(id, (data) => ran.push([id, JSON.parse(JSON.stringify(data))]));
}
)js";

class PageScriptsInEngine : public ::testing::Test {
protected:
    void SetUp() override {
        const auto bootstrap = resources::lookup_text("js/bridge/bootstrap.js");
        const auto core = resources::lookup_text("js/bridge/core.js");
        // Both texts are dereferenced below, so a missing one has to end the setup here.
        ASSERT_TRUE(bootstrap && core) << "the page scripts are not in the bundle";
        // A bare script context has no window object. The alias makes globals and window
        // properties the same thing, as in a browser page.
        exec("var window = globalThis;");
        exec(*bootstrap);
        // The appended text is an argument list, so the core script has to end in an expression
        // that can be called with this configuration.
        exec(*core + R"(({"pattern":"brownfield","freezePrototype":false});)");
        exec(kRecordingCallbacks);
    }

    // Evaluates `code`; an exception fails the test.
    void exec(std::string_view code) {
        // The length is passed along because a string_view need not end in a null character.
        g_autoptr(JSCValue) value = jsc_context_evaluate(context, code.data(), static_cast<gssize>(code.size()));
        check_no_exception(code);
    }

    // Evaluates `code` and answers the JSON text of its value.
    std::string run(std::string_view code) {
        g_autoptr(JSCValue) value = jsc_context_evaluate(context, code.data(), static_cast<gssize>(code.size()));
        if (!check_no_exception(code)) return {};
        g_autofree char* json = jsc_value_to_json(value, 0);
        // Turning a value into JSON can throw as well, so the context is checked a second time.
        check_no_exception(code);
        // A value without a JSON form, such as undefined, gives a null pointer here.
        return json ? json : "undefined";
    }

    // The context keeps an exception until it is cleared. It is reported first and then cleared,
    // so that the next check does not blame other code for it.
    bool check_no_exception(std::string_view code) {
        JSCException* exception = jsc_context_get_exception(context);
        if (!exception) return true;
        g_autofree char* report = jsc_exception_report(exception);
        ADD_FAILURE() << report << "\nin: " << code;
        jsc_context_clear_exception(context);
        return false;
    }

    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    // Must stay above the raw pointer, which is initialised from it.
    std::unique_ptr<JSCContext, Unref> owned_context{jsc_context_new()};
    JSCContext* context = owned_context.get();
};

TEST_F(PageScriptsInEngine, RegistrationBuildsTheStoreAsDescribed) {
    exec(registration_script("bridge://resize", 3, ListenTarget::window("main"), 77));
    exec(registration_script("bridge://resize", 4, ListenTarget::any(), 78));  // the store is reused

    const std::string store = "window.__internal_unstable_listeners_object_id__";
    // The null prototype means that an event named like an Object method, say "toString", finds
    // nothing inherited. The flags keep the store from being replaced or deleted.
    EXPECT_EQ(
        run("(function(){const d=Object.getOwnPropertyDescriptor(window,'__internal_unstable_listeners_object_id__');"
            "return [d.writable,d.enumerable,d.configurable,Object.getPrototypeOf(d.value)===null];})()"),
        "[false,false,false,true]");
    EXPECT_EQ(run("(function(){const d=Object.getOwnPropertyDescriptor(" + store +
                  ",'bridge://resize');"
                  "return [d.writable,d.enumerable,d.configurable,Object.getPrototypeOf(d.value)===null];})()"),
              "[false,false,false,true]");
    // Unlike the store and the event's object, a single entry is configurable, which is what
    // allows it to be deleted.
    EXPECT_EQ(run("(function(){const d=Object.getOwnPropertyDescriptor(" + store +
                  "['bridge://resize'],'3');"
                  "return [d.writable,d.enumerable,d.configurable];})()"),
              "[false,false,true]");
    EXPECT_EQ(nlohmann::json::parse(run(store + "['bridge://resize'][3]")),
              nlohmann::json::parse(R"({"target":{"kind":"Window","label":"main"},"handlerId":77})"));
    EXPECT_EQ(nlohmann::json::parse(run(store + "['bridge://resize'][4]")),
              nlohmann::json::parse(R"({"target":{"kind":"Any"},"handlerId":78})"));
}

// The calling order comes from the id list, not from registration: 6 runs before 5, so handler 60
// is recorded before 50. Id 99 has no entry and is passed over without stopping the rest.
TEST_F(PageScriptsInEngine, DeliveryRunsTheChosenListenersInOrderAndSkipsUnknownIds) {
    exec(registration_script("e", 5, ListenTarget::any(), 50));
    exec(registration_script("e", 6, ListenTarget::any(), 60));
    const std::vector<ListenerId> ids{6, 99, 5};
    exec(delivery_script("e", R"({"w":1})", ids));
    EXPECT_EQ(run("ran"),
              R"([[60,{"event":"e","payload":{"w":1},"id":6}],[50,{"event":"e","payload":{"w":1},"id":5}]])");
}

TEST_F(PageScriptsInEngine, HostilePayloadArrivesAsDataAndRunsNothing) {
    exec(registration_script("e", 1, ListenTarget::any(), 10));
    const nlohmann::json payload{{"text", "\"});globalThis.pwned=1;//\u2028</script>\\"}};
    exec(delivery_script("e", payload.dump(), std::vector<ListenerId>{1}));
    // typeof on a name that was never declared gives "undefined" instead of throwing, so this line
    // fails only if the payload ran as code.
    EXPECT_EQ(run("typeof pwned"), R"("undefined")");
    EXPECT_EQ(nlohmann::json::parse(run("ran[0][1].payload")), payload);
}

TEST_F(PageScriptsInEngine, DeliveryToAReloadedPageCallsNothing) {
    // A fresh page: the dispatch function exists, the store does not (no listen since the load).
    exec(delivery_script("e", "null", std::vector<ListenerId>{1, 2}));
    // The array exists from the setup, so "[]" means that no callback ran.
    EXPECT_EQ(run("ran"), "[]");
}

// Uses a context of its own without the bridge scripts. Looking up the dispatch function gives
// undefined there, and the script's type check has to skip the call.
TEST(PageScriptsWithoutBridge, DeliveryToAPageWithoutDispatchFunctionDoesNothing) {
    g_autoptr(JSCContext) context = jsc_context_new();
    const std::string script = "var window = globalThis;" + delivery_script("e", "1", std::vector<ListenerId>{1});
    g_autoptr(JSCValue) value = jsc_context_evaluate(context, script.c_str(), static_cast<gssize>(script.size()));
    EXPECT_EQ(jsc_context_get_exception(context), nullptr);
}

}  // namespace
}  // namespace kestrona::events
