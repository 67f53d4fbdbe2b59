// Page listeners: registration, one delivery script per listening web view, and escaping.
#include <gtest/gtest.h>

#include "bridge/events/listener_registry.h"
#include "bridge/events/listener_scripts.h"
#include "tests/support/fake_page_host.h"

namespace kestrona::events {
namespace {

using nlohmann::json;
using testsupport::attach_page;
using testsupport::FakePageHost;

// Checks how the registry turns page listeners into scripts. Listening hands a registration script
// to the calling page and records an entry under that page's label and the event name; emitting
// hands each attached page with matching entries one delivery script with their ids, and then
// calls the shell listeners. The fake pages keep the scripts they receive, registrations included,
// so tests clear them before looking at deliveries. Pages and registry share one host list, which
// is what lets an emission find the pages.
class PageDelivery : public ::testing::Test {
protected:
    std::shared_ptr<PageHostList> pages = std::make_shared<PageHostList>();
    std::shared_ptr<FakePageHost> main = attach_page(*pages, "main", "main");
    std::shared_ptr<FakePageHost> side = attach_page(*pages, "side", "side");
    std::shared_ptr<FakePageHost> quiet = attach_page(*pages, "quiet", "quiet");
    ListenerRegistry bus{pages};

    // The default handler number is arbitrary, for tests that do not look at it. A failed listen
    // is recorded and the test goes on with 0, which is also a valid id.
    ListenerId listen(FakePageHost& page, std::string_view event, const ListenTarget& target, std::uint32_t handler = 7) {
        const auto id = bus.listen_in_page(page, event, target, handler);
        EXPECT_TRUE(id.has_value());
        return id.value_or(0);
    }
    void clear_all() {
        main->clear();
        side->clear();
        quiet->clear();
    }
};

TEST_F(PageDelivery, ListenHandsTheRegistrationScriptToTheCallerAndRecordsTheEntry) {
    const ListenerId id = listen(*main, "bridge://resize", ListenTarget::window("main"), 4242);
    ASSERT_EQ(main->scripts().size(), 1u);
    EXPECT_EQ(main->scripts()[0], registration_script("bridge://resize", id, ListenTarget::window("main"), 4242));
    EXPECT_TRUE(side->scripts().empty());
    // The entry holds the target and the id but not the handler number, which travels only in the
    // registration script.
    EXPECT_EQ(bus.page_listeners().entries("main", "bridge://resize"),
              (std::vector<PageListenerEntry>{{ListenTarget::window("main"), id}}));
}

// The page must accept the script before anything is recorded. Otherwise later emissions would
// address an id the page does not know.
TEST_F(PageDelivery, FailedHandOverRecordsNothing) {
    main->fail_with("the web view is gone");
    const auto id = bus.listen_in_page(*main, "e", ListenTarget::any(), 1);
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error(), "the web view is gone");
    EXPECT_TRUE(bus.page_listeners().entries("main", "e").empty());
}

// With a fresh bus the ids are a=0, b=1, c=2 and d=3. Emitting to window "main" gives the main
// page [0,1] and the side page [3]: the listener's target decides, not the page it lives in. The
// app listener, id 2, is left out.
TEST_F(PageDelivery, OneScriptPerListeningWebViewWithTheChosenIds) {
    const ListenerId a = listen(*main, "e", ListenTarget::any());
    const ListenerId b = listen(*main, "e", ListenTarget::window("main"));
    const ListenerId c = listen(*main, "e", ListenTarget::app());  // not addressed below
    const ListenerId d = listen(*side, "e", ListenTarget::any_label("main"));
    listen(*quiet, "other", ListenTarget::any());
    clear_all();

    ASSERT_TRUE(bus.emit_to_target(ListenTarget::window("main"), "e", json{{"n", 1}}));
    const std::vector<ListenerId> main_ids{a, b};
    const std::vector<ListenerId> side_ids{d};
    EXPECT_EQ(main->scripts(), std::vector<std::string>{delivery_script("e", R"({"n":1})", main_ids)});
    EXPECT_EQ(side->scripts(), std::vector<std::string>{delivery_script("e", R"({"n":1})", side_ids)});
    EXPECT_TRUE(quiet->scripts().empty());  // listens, but not for this name
    (void)c;

    clear_all();
    // The label is now "side", so the listeners for "main" drop out on both pages, and the side
    // page gets no script rather than one with an empty id list.
    ASSERT_TRUE(bus.emit_to_target(ListenTarget::webview("side"), "e", 2));  // only Any in main hears
    EXPECT_EQ(main->scripts(), std::vector<std::string>{delivery_script("e", "2", std::vector<ListenerId>{a})});
    EXPECT_TRUE(side->scripts().empty());
}

// Fixes the script's exact text. The dispatch function is looked up when the script runs and
// called only if it is a function, so a page without it raises no error.
TEST_F(PageDelivery, ScriptCallsTheDispatchFunctionWithJsonData) {
    const std::vector<ListenerId> ids{3, 9};
    EXPECT_EQ(delivery_script("deep-link://new-url", R"(["kestrona://x"])", ids),
              R"js((function(){var d=window["__internal_unstable_listeners_function_id__"];)js"
              R"js(if(typeof d==="function"){d({event:"deep-link://new-url",payload:["kestrona://x"]},[3,9]);}})();)js");
}

TEST_F(PageDelivery, HostilePayloadTextOnlyEverAppearsEscaped) {
    listen(*main, "e", ListenTarget::any());
    clear_all();
    // The leading quote and brackets would close the string, the object and the call if pasted in
    // raw. The line separator, the closing tag and the final backslash are further characters that
    // can upset a script.
    const std::string hostile = "\"});alert('x');//\u2028</script>\\";
    ASSERT_TRUE(bus.emit_all("e", json{{"text", hostile}, {hostile, 1}}));
    ASSERT_EQ(main->scripts().size(), 1u);
    const std::string script = main->scripts()[0];
    // Every quote of the text is escaped wherever the text shows up, so it never ends a
    // string early (the script-engine tests run such a script for real).
    for (auto at = script.find(hostile); at != std::string::npos; at = script.find(hostile, at + 1)) {
        // The text is found even when escaped, because its own leading quote follows the added
        // backslash. This check makes sure there is a character before the match to look at.
        ASSERT_GT(at, 0u);
        EXPECT_EQ(script[at - 1], '\\') << script;
    }
    // The first bare match must start one character after the first escaped one, so no unescaped
    // copy comes before it.
    EXPECT_EQ(script.find("\"});alert"), script.find("\\\"});alert") + 1);
    // The payload is there as one JSON value.
    const std::string payload = json{{"text", hostile}, {hostile, 1}}.dump();
    // The closing brace and comma after the payload show that the event object ends right there,
    // before the id list.
    EXPECT_NE(script.find(",payload:" + payload + "},"), std::string::npos);
}

TEST_F(PageDelivery, RegistrationScriptCarriesDataOnlyAsJson) {
    // The label tries to break out of its string, and 4294967295 is the largest unsigned 32-bit
    // handler, which must be printed in full and not as a negative number.
    const std::string script =
        registration_script("e", 12, ListenTarget::window("ma\"in');alert(1);//"), 4294967295u);
    EXPECT_EQ(script.find("ma\"in');alert"), std::string::npos);
    // Only the end of the script is compared, where the arguments stand. The keys appear in sorted
    // order, handlerId before target.
    EXPECT_TRUE(script.ends_with(
        R"js(("__internal_unstable_listeners_object_id__","e",12,{"handlerId":4294967295,"target":{"kind":"Window","label":"ma\"in');alert(1);//"}});)js"))
        << script;
}

// Pages are served before the shell, and the first refusal ends the emission with the page's
// error. The page is made to fail only after listening, since the registration needs a successful
// hand-over as well.
TEST_F(PageDelivery, FailedHandOverStopsTheEmissionBeforeTheShell) {
    listen(*main, "e", ListenTarget::any());
    int shell_calls = 0;
    ASSERT_TRUE(bus.add_listener("e", ListenTarget::any(), [&](ListenerId, std::string) { ++shell_calls; }));
    main->fail_with("closed");
    const auto outcome = bus.emit_all("e", 1);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.error(), "closed");
    EXPECT_EQ(shell_calls, 0);
}

// A page that is no longer attached is not a failure, unlike one that refuses its script: the
// emission succeeds and the shell listener is called once. The test still owns the fake page, so
// it can look at it after the detach.
TEST_F(PageDelivery, DetachedWebViewIsSkipped) {
    listen(*side, "e", ListenTarget::any());
    pages->detach("side");
    side->clear();
    int shell_calls = 0;
    ASSERT_TRUE(bus.add_listener("e", ListenTarget::any(), [&](ListenerId, std::string) { ++shell_calls; }));
    ASSERT_TRUE(bus.emit_all("e", 1));
    EXPECT_TRUE(side->scripts().empty());
    EXPECT_EQ(shell_calls, 1);
}

// Removal needs both the event name and the id to match, but not the page, so the call takes no
// page argument.
TEST_F(PageDelivery, UnlistenRemovesTheIdUnderThatNameEverywhere) {
    const ListenerId kept = listen(*main, "e", ListenTarget::any());
    const ListenerId gone = listen(*main, "e", ListenTarget::any());
    const ListenerId other_name = listen(*side, "f", ListenTarget::any());
    bus.unlisten_in_page("e", gone);
    bus.unlisten_in_page("e", other_name);  // a different name: nothing happens
    EXPECT_EQ(bus.page_listeners().entries("main", "e"), (std::vector<PageListenerEntry>{{ListenTarget::any(), kept}}));
    EXPECT_EQ(bus.page_listeners().entries("side", "f").size(), 1u);
    // This takes away the last entry for "e", so the emission below succeeds without handing any
    // page a script.
    bus.unlisten_in_page("e", kept);
    clear_all();
    ASSERT_TRUE(bus.emit_all("e", 1));
    EXPECT_TRUE(main->scripts().empty());  // the name was dropped with its last entry
}

TEST_F(PageDelivery, StaleEntriesAfterAReloadStillGetTheirScript) {
    // The table outlives page loads: the page's new dispatch function finds no store entries
    // for these ids and calls nothing, which the page-side tests cover.
    const ListenerId id = listen(*main, "e", ListenTarget::any());
    // Without this the registration script would stand before the delivery script in the
    // comparison.
    clear_all();
    ASSERT_TRUE(bus.emit_all("e", 1));
    EXPECT_EQ(main->scripts(), std::vector<std::string>{delivery_script("e", "1", std::vector<ListenerId>{id})});
}

}  // namespace
}  // namespace kestrona::events
