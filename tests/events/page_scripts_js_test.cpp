// The registration and delivery scripts run in a real script engine against a page half that
// follows the page contract: a listener store, the dispatch function and a callback table that
// records what it is asked to run.
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include "bridge/events/page_scripts.h"

namespace kestrona::events {
namespace {

// The page half as the injected scripts define it: the dispatch function looks the store's
// member for the event up and, for each id in order whose entry exists, sets the event's "id"
// and runs the entry's callback; ids without an entry are skipped.
constexpr std::string_view kPageHalf = R"js(
var window = globalThis;
var ran = [];
window.__BRIDGE_INTERNALS__ = {
  runCallback: function (id, data) { ran.push([id, JSON.parse(JSON.stringify(data))]); }
};
Object.defineProperty(window, "__internal_unstable_listeners_function_id__", {
  value: function (eventData, ids) {
    const store = window["__internal_unstable_listeners_object_id__"];
    const listeners = store && store[eventData.event];
    if (!listeners) return;
    for (const id of ids) {
      const entry = listeners[id];
      if (!entry) continue;
      eventData.id = id;
      window.__BRIDGE_INTERNALS__.runCallback(entry.handlerId, eventData);
    }
  }
});
)js";

class PageScriptsInEngine : public ::testing::Test {
protected:
    void SetUp() override { exec(kPageHalf); }

    // Evaluates `code`; an exception fails the test.
    void exec(std::string_view code) {
        // The length is passed explicitly, since a string_view need not end in a null byte.
        g_autoptr(JSCValue) value = jsc_context_evaluate(context, code.data(), static_cast<gssize>(code.size()));
        check_no_exception(code);
    }

    // Evaluates `code` and answers the JSON text of its value.
    std::string run(std::string_view code) {
        g_autoptr(JSCValue) value = jsc_context_evaluate(context, code.data(), static_cast<gssize>(code.size()));
        if (!check_no_exception(code)) return {};
        g_autofree char* json = jsc_value_to_json(value, 0);
        // Turning the value into JSON can run script code and throw, for instance on a cyclic
        // object, so the exception is checked a second time.
        check_no_exception(code);
        // The engine gives no JSON text for undefined, which has no JSON form; the bare word keeps
        // that apart from the quoted string "undefined".
        return json ? json : "undefined";
    }

    bool check_no_exception(std::string_view code) {
        // The context owns the exception, so it is not released here, unlike the report text.
        JSCException* exception = jsc_context_get_exception(context);
        if (!exception) return true;
        g_autofree char* report = jsc_exception_report(exception);
        ADD_FAILURE() << report << "\nin: " << code;
        // An exception stays on the context until cleared and would be blamed on the next
        // evaluation as well.
        jsc_context_clear_exception(context);
        return false;
    }

    // The context is a GObject and is released by dropping a reference, not by delete.
    struct Unref {
        void operator()(gpointer object) const { g_object_unref(object); }
    };
    std::unique_ptr<JSCContext, Unref> owned_context{jsc_context_new()};
    // A plain pointer for the C calls. It must be declared after the owner, because members are
    // initialised in declaration order.
    JSCContext* context = owned_context.get();
};

TEST_F(PageScriptsInEngine, RegistrationBuildsTheStoreAsDescribed) {
    exec(registration_script("bridge://resize", 3, ListenTarget::window("main"), 77));
    exec(registration_script("bridge://resize", 4, ListenTarget::any(), 78));  // the store is reused

    const std::string store = "window.__internal_unstable_listeners_object_id__";
    // Answers writable, enumerable, configurable and whether the prototype is null. The store can
    // be neither replaced nor deleted, and without a prototype an event name such as constructor
    // finds no inherited property.
    EXPECT_EQ(run("(function(){const d=Object.getOwnPropertyDescriptor(window,'__internal_unstable_listeners_object_id__');"
                  "return [d.writable,d.enumerable,d.configurable,Object.getPrototypeOf(d.value)===null];})()"),
              "[false,false,false,true]");
    EXPECT_EQ(run("(function(){const d=Object.getOwnPropertyDescriptor(" + store + ",'bridge://resize');"
                  "return [d.writable,d.enumerable,d.configurable,Object.getPrototypeOf(d.value)===null];})()"),
              "[false,false,false,true]");
    // An entry, unlike the store and the table of an event, is configurable, so a single listener
    // can be deleted again.
    EXPECT_EQ(run("(function(){const d=Object.getOwnPropertyDescriptor(" + store + "['bridge://resize'],'3');"
                  "return [d.writable,d.enumerable,d.configurable];})()"),
              "[false,false,true]");
    // Compares parsed values, so the order of the keys does not matter.
    EXPECT_EQ(nlohmann::json::parse(run(store + "['bridge://resize'][3]")),
              nlohmann::json::parse(R"({"target":{"kind":"Window","label":"main"},"handlerId":77})"));
    EXPECT_EQ(nlohmann::json::parse(run(store + "['bridge://resize'][4]")),
              nlohmann::json::parse(R"({"target":{"kind":"Any"},"handlerId":78})"));
}

TEST_F(PageScriptsInEngine, DeliveryRunsTheChosenListenersInOrderAndSkipsUnknownIds) {
    exec(registration_script("e", 5, ListenTarget::any(), 50));
    exec(registration_script("e", 6, ListenTarget::any(), 60));
    // The ids are out of registration order and 99 was never registered. Callbacks 60 and 50 must
    // run in the order of this list, with nothing thrown for 99.
    const std::vector<ListenerId> ids{6, 99, 5};
    exec(delivery_script("e", R"({"w":1})", ids));
    EXPECT_EQ(run("ran"), R"([[60,{"event":"e","payload":{"w":1},"id":6}],[50,{"event":"e","payload":{"w":1},"id":5}]])");
}

TEST_F(PageScriptsInEngine, HostilePayloadArrivesAsDataAndRunsNothing) {
    exec(registration_script("e", 1, ListenTarget::any(), 10));
    const nlohmann::json payload{{"text", "\"});globalThis.pwned=1;//\u2028</script>\\"}};
    exec(delivery_script("e", payload.dump(), std::vector<ListenerId>{1}));
    // typeof does not throw for a name that was never defined. Had the payload broken out of its
    // string, the assignment in it would have created the global and this would answer "number".
    EXPECT_EQ(run("typeof pwned"), R"("undefined")");
    // Takes the first recorded call and, from its pair of id and data, the data.
    EXPECT_EQ(nlohmann::json::parse(run("ran[0][1].payload")), payload);
}

TEST_F(PageScriptsInEngine, DeliveryToAReloadedPageCallsNothing) {
    // A fresh page: the dispatch function exists, the store does not (no listen since the load).
    exec(delivery_script("e", "null", std::vector<ListenerId>{1, 2}));
    // An empty record alone would not be enough; exec has also checked that the script threw
    // nothing.
    EXPECT_EQ(run("ran"), "[]");
}

// Uses no fixture, so neither the bridge scripts nor a dispatch function are present. Only the
// typeof test in the script keeps it from calling undefined.
TEST(PageScriptsWithoutBridge, DeliveryToAPageWithoutDispatchFunctionDoesNothing) {
    g_autoptr(JSCContext) context = jsc_context_new();
    // The window alias is still needed, because the script reads the dispatch function from window
    // before testing it.
    const std::string script = "var window = globalThis;" + delivery_script("e", "1", std::vector<ListenerId>{1});
    g_autoptr(JSCValue) value = jsc_context_evaluate(context, script.c_str(), static_cast<gssize>(script.size()));
    EXPECT_EQ(jsc_context_get_exception(context), nullptr);
}

}  // namespace
}  // namespace kestrona::events
