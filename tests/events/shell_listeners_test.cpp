// Shell listeners: addressing, ids, and handlers that use the bus themselves.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/events/listener_registry.h"

namespace kestrona::events {
namespace {

using nlohmann::json;

// Records "<label>:<payload>" per call, in call order.
struct Journal {
    // Shared by all handlers made from one journal, so it shows the order of calls across
    // listeners.
    std::vector<std::string> lines;
    // The handler owns its label but points back at the journal, so the journal must not move or
    // go away while a registry may still call the handler.
    ShellHandler record(std::string label) {
        return [this, label = std::move(label)](ListenerId, std::string payload) { lines.push_back(label + ":" + payload); };
    }
};

TEST(ShellListeners, UntargetedEmissionIgnoresTargets) {
    // Built without a page list: these tests involve shell handlers alone.
    ListenerRegistry bus;
    Journal journal;
    // Listens for App, yet must hear an emission that names no target.
    ASSERT_TRUE(bus.add_listener("deep-link://new-url", ListenTarget::app(), journal.record("routing")));
    ASSERT_TRUE(bus.emit_all("deep-link://new-url", json::array({"kestrona://auth?code=1"})));
    // The handler gets the payload as compact JSON text, brackets and quotes included, not as a
    // parsed value.
    EXPECT_EQ(journal.lines, std::vector<std::string>{R"(routing:["kestrona://auth?code=1"])"});
}

TEST(ShellListeners, TargetedEmissionReachesTheTabledTargets) {
    // All labelled targets share the label main, so any difference between them below comes from
    // their kind.
    const std::vector<std::pair<std::string, ListenTarget>> listeners{
        {"any", ListenTarget::any()},
        {"app", ListenTarget::app()},
        {"anylabel", ListenTarget::any_label("main")},
        {"window", ListenTarget::window("main")},
        {"webview", ListenTarget::webview("main")},
        {"webviewwindow", ListenTarget::webview_window("main")},
    };
    // A listener for Any hears every address here. Addressing the window main also reaches the
    // AnyLabel listener but not the webview or webview window of that label; addressing AnyLabel
    // reaches all kinds with the label but not App; addressing Any reaches everyone.
    const struct {
        ListenTarget address;
        std::vector<std::string> reached;  // sorted: the order among listeners is not defined
    } cases[] = {
        {ListenTarget::app(), {"any", "app"}},
        {ListenTarget::window("main"), {"any", "anylabel", "window"}},
        {ListenTarget::any_label("main"), {"any", "anylabel", "window", "webview", "webviewwindow"}},
        {ListenTarget::any(), {"any", "app", "anylabel", "window", "webview", "webviewwindow"}},
    };
    for (const auto& c : cases) {
        // A new registry for each case keeps the listeners of the previous case, which point at an
        // older vector, out of the emission.
        ListenerRegistry bus;
        std::vector<std::string> reached;
        for (const auto& [name, target] : listeners) {
            // The name is copied into the handler, while the vector is shared by reference so that
            // all six write to one list.
            ASSERT_TRUE(bus.add_listener("ping", target, [&reached, name](ListenerId, std::string) { reached.push_back(name); }));
        }
        ASSERT_TRUE(bus.emit_to_target(c.address, "ping", nullptr));
        std::ranges::sort(reached);
        auto expected = c.reached;
        std::ranges::sort(expected);
        // Prints the address in its JSON form, which tells the failing case from the others.
        EXPECT_EQ(reached, expected) << encode_listen_target(c.address).dump();
    }
}

TEST(ShellListeners, EmitMatchingAsksThePredicateForAllButAny) {
    ListenerRegistry bus;
    Journal journal;
    ASSERT_TRUE(bus.add_listener("ping", ListenTarget::any(), journal.record("any")));
    ASSERT_TRUE(bus.add_listener("ping", ListenTarget::webview("x"), journal.record("x")));
    ASSERT_TRUE(bus.add_listener("ping", ListenTarget::webview("y"), journal.record("y")));
    // The predicate accepts the label y alone. The Any listener hears the event all the same, and
    // x stays silent.
    ASSERT_TRUE(bus.emit_matching("ping", 1, [](const ListenTarget& t) { return t.label == "y"; }));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"any:1", "y:1"}));
}

TEST(ShellListeners, HandlerReceivesItsOwnIdAndTheSerialisedPayload) {
    ListenerRegistry bus;
    std::vector<std::pair<ListenerId, std::string>> calls;
    const auto first = bus.add_listener("e", ListenTarget::any(), [&](ListenerId id, std::string p) { calls.emplace_back(id, p); });
    const auto second = bus.add_listener("e", ListenTarget::any(), [&](ListenerId id, std::string p) { calls.emplace_back(id, p); });
    // Both ids are dereferenced below, so a failed registration has to end the test here.
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, 0u);  // the first listener of the application
    EXPECT_EQ(*second, 1u);
    ASSERT_TRUE(bus.emit_all("e", json{{"k", "v"}}));
    // A default-constructed json is null and reaches the handlers as the text null, not as an
    // empty string.
    ASSERT_TRUE(bus.emit_all("e", json()));
    const std::vector<std::pair<ListenerId, std::string>> expected{
        {0, R"({"k":"v"})"}, {1, R"({"k":"v"})"}, {0, "null"}, {1, "null"}};
    // Both handlers write to one list, so this checks that each was given its own id, 0 or 1, in
    // both emissions.
    EXPECT_EQ(calls, expected);
}

TEST(ShellListeners, InvalidNamesRegisterAndEmitNothing) {
    ListenerRegistry bus;
    Journal journal;
    const auto refused = bus.add_listener("bad name", ListenTarget::any(), journal.record("x"));
    ASSERT_FALSE(refused);
    // The refusal ends with the offending name, so the caller can tell which event was meant.
    EXPECT_EQ(refused.error(), "only alphanumeric, '-', '/', ':', '_' permitted for event names: bad name");
    // All three ways to emit must refuse a bad name with the same text; a dot is not among the
    // permitted characters.
    for (const auto& outcome : {bus.emit_all("a.b", 1), bus.emit_to_target(ListenTarget::app(), "a.b", 1),
                                bus.emit_matching("a.b", 1, {})}) {
        ASSERT_FALSE(outcome);
        EXPECT_EQ(outcome.error(), "only alphanumeric, '-', '/', ':', '_' permitted for event names: a.b");
    }
    // The refused registration drew no id.
    EXPECT_EQ(bus.add_listener("ok", ListenTarget::any(), journal.record("ok")), 0u);
}

TEST(ShellListeners, PayloadThatCannotBeSerialisedFailsBeforeAnyDelivery) {
    ListenerRegistry bus;
    Journal journal;
    ASSERT_TRUE(bus.add_listener("bridge://drag-drop", ListenTarget::any(), journal.record("x")));
    // The byte FF never occurs in valid UTF-8, so the JSON library throws when it serialises this
    // string. The caller must see that as a failed outcome and not as an exception.
    const auto outcome = bus.emit_all("bridge://drag-drop", json{{"paths", json::array({std::string("/tmp/\xFF")})}});
    EXPECT_FALSE(outcome);
    // The payload is turned into text before a handler is called, so there is no partial delivery.
    EXPECT_TRUE(journal.lines.empty());
}

TEST(ShellListeners, RemovedListenerHearsNothing) {
    ListenerRegistry bus;
    Journal journal;
    const auto id = bus.add_listener("e", ListenTarget::any(), journal.record("gone"));
    ASSERT_TRUE(bus.add_listener("e", ListenTarget::any(), journal.record("kept")));
    bus.remove_listener(*id);
    bus.remove_listener(999);  // unknown ids are ignored
    ASSERT_TRUE(bus.emit_all("e", 1));
    // Also shows that the unknown id 999 did not take the other listener with it.
    EXPECT_EQ(journal.lines, std::vector<std::string>{"kept:1"});
}

TEST(ShellListeners, OnceHearsOneEmissionOnly) {
    ListenerRegistry bus;
    Journal journal;
    // Registers like add_listener, but the listener is gone after its first event.
    ASSERT_TRUE(bus.once("e", ListenTarget::any(), journal.record("once")));
    ASSERT_TRUE(bus.emit_all("e", 1));
    ASSERT_TRUE(bus.emit_all("e", 2));
    // The second emission still succeeds; it simply finds nobody.
    EXPECT_EQ(journal.lines, std::vector<std::string>{"once:1"});
}

TEST(ShellListeners, NestedEmissionIsDeliveredAfterTheCurrentOne) {
    ListenerRegistry bus;
    std::vector<std::string> order;
    ASSERT_TRUE(bus.add_listener("outer", ListenTarget::any(), [&](ListenerId, std::string) {
        order.push_back("outer 1 begins");
        // Succeeds at once although the delivery is still waiting, so the result tells the handler
        // nothing about what inner listeners did. A failed assertion here leaves only this lambda,
        // not the whole test.
        ASSERT_TRUE(bus.emit_all("inner", "from 1"));
        order.push_back("outer 1 ends");
    }));
    // A second outer listener is needed to tell waiting for the calling handler apart from waiting
    // for the whole outer emission.
    ASSERT_TRUE(bus.add_listener("outer", ListenTarget::any(), [&](ListenerId, std::string) {
        order.push_back("outer 2");
    }));
    ASSERT_TRUE(bus.add_listener("inner", ListenTarget::any(), [&](ListenerId, std::string p) {
        order.push_back("inner " + p);
    }));
    // By the time this returns, the waiting inner emission has been delivered too, so order is
    // complete.
    ASSERT_TRUE(bus.emit_all("outer", nullptr));
    // Every handler of the first emission has returned before the nested one is delivered, and
    // it is delivered before the emitter regains control.
    EXPECT_EQ(order, (std::vector<std::string>{"outer 1 begins", "outer 1 ends", "outer 2", R"(inner "from 1")"}));
}

TEST(ShellListeners, NestedTargetedEmissionKeepsItsTargeting) {
    ListenerRegistry bus;
    Journal journal;
    ASSERT_TRUE(bus.add_listener("outer", ListenTarget::any(), [&](ListenerId, std::string) {
        // This emission has to wait for the outer one, so its address must be kept along with name
        // and payload until it is delivered.
        ASSERT_TRUE(bus.emit_to_target(ListenTarget::window("main"), "inner", 1));
    }));
    ASSERT_TRUE(bus.add_listener("inner", ListenTarget::window("main"), journal.record("main")));
    // Would hear the event if the waiting emission had turned into an untargeted one.
    ASSERT_TRUE(bus.add_listener("inner", ListenTarget::window("other"), journal.record("other")));
    ASSERT_TRUE(bus.emit_all("outer", nullptr));
    // One line in all: the event arrives once and only at the addressed window.
    EXPECT_EQ(journal.lines, std::vector<std::string>{"main:1"});
}

TEST(ShellListeners, HandlerMayListenAndUnlistenOnTheSameBus) {
    ListenerRegistry bus;
    Journal journal;
    // Empty until the handler has done its work, so it also serves as the flag that keeps the
    // second emission from repeating it.
    std::optional<ListenerId> added;
    const auto victim = bus.add_listener("e", ListenTarget::any(), journal.record("victim"));
    ASSERT_TRUE(victim);
    ASSERT_TRUE(bus.add_listener("e", ListenTarget::any(), [&](ListenerId, std::string) {
        // Without this return the second emission would register another late listener and remove
        // the victim again.
        if (added) return;
        const auto id = bus.add_listener("e", ListenTarget::any(), journal.record("late"));
        ASSERT_TRUE(id);
        added = *id;
        // The victim may or may not have been called yet in this emission; since the removal
        // waits, it hears the event either way.
        bus.remove_listener(*victim);
    }));
    // The first delivery still sees the old set (changes wait until it has finished)...
    ASSERT_TRUE(bus.emit_all("e", 1));
    // The late listener is missing here although it was registered while this emission was
    // running.
    EXPECT_EQ(journal.lines, std::vector<std::string>{"victim:1"});
    // ...and the next one the changed set.
    ASSERT_TRUE(bus.emit_all("e", 2));
    // The second emission finds the victim gone and the late listener in place, so each has one
    // line.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"victim:1", "late:2"}));
    // The victim drew 0 and the changing handler 1, which leaves 2 for the late one.
    EXPECT_EQ(added, 2u);  // drawn at once, even though the registration was queued
}

TEST(ShellListeners, HandlerMayRemoveItself) {
    ListenerRegistry bus;
    int calls = 0;
    ASSERT_TRUE(bus.add_listener("e", ListenTarget::any(), [&](ListenerId id, std::string) {
        ++calls;
        // The handler uses the id it is called with, so it needs no variable filled in after
        // registration. The registry is in the middle of calling this very function, which is why
        // a removal has to wait until the delivery has finished.
        bus.remove_listener(id);
    }));
    ASSERT_TRUE(bus.emit_all("e", 1));
    ASSERT_TRUE(bus.emit_all("e", 2));
    // The first emission counts 1, and the second no longer finds the handler.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace kestrona::events
