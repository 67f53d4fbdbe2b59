// The event bus between the shell and a page of the bridge's own scheme, through the real
// "event" plug-in on the worker pool: listener ids are drawn from one counter for both sides,
// and an emission made by a shell handler while a delivery runs is delivered after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/main_loop.h"
#include "tests/bridge/shared_fixture.h"

namespace kestrona::bridgetest {
namespace {

using nlohmann::json;

class BridgeEventBusTest : public SharedBridgeTest {
protected:
    void SetUp() override {
        SharedBridgeTest::SetUp();
        if (HasFatalFailure()) return;
        fixture_->put_asset("events.html", std::string(kPlainPage));
    }

    void TearDown() override {
        if (fixture_ == nullptr) return;
        for (const auto id : shell_ids_) fixture_->bus().remove_listener(id);
    }

    events::ListenerId add_shell_listener(std::string_view event, events::ShellHandler handler) {
        auto id = fixture_->bus().add_listener(event, events::ListenTarget::any(), std::move(handler));
        EXPECT_TRUE(id.has_value());
        shell_ids_.push_back(id.value_or(0));
        return id.value_or(0);
    }

    std::vector<events::ListenerId> shell_ids_;
};

TEST_F(BridgeEventBusTest, ShellAndPageListenersShareOneIdCounter) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_uri("bridge://localhost/events.html"));

    const auto shell_id = add_shell_listener("shared-ids", [](events::ListenerId, std::string) {});
    const auto page_id = page.run(with_prelude(R"JS(
return await I.invoke('plugin:event|listen',
  {event: 'shared-ids', target: {kind: 'Any'}, handler: I.transformCallback(() => {})});
)JS"));
    ASSERT_TRUE(page_id.has_value()) << page_id.error();
    EXPECT_EQ(*page_id, shell_id + 1);
    EXPECT_EQ(add_shell_listener("shared-ids", [](events::ListenerId, std::string) {}), shell_id + 2);
}

TEST_F(BridgeEventBusTest, EmissionFromAShellHandlerIsDeliveredAfterTheCurrentOne) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_uri("bridge://localhost/events.html"));

    std::mutex mutex;
    std::vector<std::string> heard;
    // Shell handlers run on the worker that emits; each record wakes the waiting main loop.
    auto record = [&](std::string what) {
        {
            std::lock_guard lock(mutex);
            heard.push_back(std::move(what));
        }
        g_main_context_wakeup(nullptr);
    };
    auto& bus = fixture_->bus();
    add_shell_listener("nested-outer", [&](events::ListenerId, std::string payload) {
        record("outer-emitter " + payload);
        EXPECT_TRUE(bus.emit_all("nested-inner", json{{"from", "shell"}}).has_value());
        record("outer-emitter returned");
    });
    add_shell_listener("nested-outer", [&](events::ListenerId, std::string payload) { record("outer " + payload); });
    add_shell_listener("nested-inner", [&](events::ListenerId, std::string payload) { record("inner " + payload); });

    const auto seen = page.run(with_prelude(R"JS(
const events = window.__BRIDGE__.event;
const order = [];
let done;
const both = new Promise((resolve) => { done = resolve; });
await events.listen('nested-outer', (e) => { order.push(e.event); });
await events.listen('nested-inner', (e) => { order.push(e.event); if (order.length === 2) done(); });
await events.emit('nested-outer', {n: 1});
await both;
return order;
)JS"));
    ASSERT_TRUE(seen.has_value()) << seen.error();
    EXPECT_EQ(*seen, (json{"nested-outer", "nested-inner"}));

    // The page's emission ran on a worker; wait for its shell deliveries to finish too.
    ASSERT_TRUE(testsupport::wait_until("the four shell deliveries", [&] {
        std::lock_guard lock(mutex);
        return heard.size() == 4;
    }));
    std::lock_guard lock(mutex);
    ASSERT_EQ(heard.size(), 4u);
    // Both handlers of the outer emission ran (in either order), the emitting one to its end,
    // before the inner emission reached its listener.
    EXPECT_EQ(heard.back(), R"(inner {"from":"shell"})");
    const std::vector<std::string> outer(heard.begin(), heard.end() - 1);
    EXPECT_NE(std::ranges::find(outer, R"(outer {"n":1})"), outer.end());
    const auto emitter = std::ranges::find(outer, R"(outer-emitter {"n":1})");
    ASSERT_NE(emitter, outer.end());
    ASSERT_NE(emitter + 1, outer.end());
    EXPECT_EQ(*(emitter + 1), "outer-emitter returned");
}

}  // namespace
}  // namespace kestrona::bridgetest
