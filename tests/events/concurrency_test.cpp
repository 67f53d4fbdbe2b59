// Several threads using one bus at once: emitting, listening and unlistening on both sides,
// with handlers that emit in turn. Meaningful under ThreadSanitizer; to run it that way:
//   cmake -S . -B build-tsan -DKESTRONA_TSAN=ON -DKESTRONA_APP_HOST=app.kestrona.test
//   cmake --build build-tsan -j2 --target kestrona_events_tests
//   ctest --test-dir build-tsan -R Concurrent --output-on-failure
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/commands/event/bus_commands.h"
#include "tests/support/fake_page_host.h"

namespace kestrona::events {
namespace {

using commands::CommandResult;
using commands::emit_command;
using commands::emit_to_command;
using commands::listen_command;
using commands::run_event_command;
using commands::unlisten_command;

using nlohmann::json;
using testsupport::attach_page;
using testsupport::FakePageHost;

constexpr int kThreads = 4;
constexpr int kRounds = 200;

TEST(ConcurrentUse, EveryEmissionIsDeliveredAndNoChangeIsLost) {
    auto pages = std::make_shared<PageHostList>();
    ListenerRegistry bus{pages};
    std::vector<std::shared_ptr<FakePageHost>> hosts;
    for (int t = 0; t < kThreads; ++t) {
        const std::string label = "view" + std::to_string(t);
        hosts.push_back(attach_page(*pages, label, label));
    }

    // Listeners that stay for the whole run: every "ping" must reach the counter exactly once,
    // and the nested "pong" its handler emits must too, whichever thread ends up delivering.
    std::atomic<int> pings{0};
    std::atomic<int> pongs{0};
    std::atomic<int> transient_calls{0};
    ASSERT_TRUE(bus.add_listener("ping", ListenTarget::any(), [&](ListenerId, std::string payload) {
        pings.fetch_add(1);
        EXPECT_TRUE(bus.emit_all("pong", json::parse(payload)));
    }));
    ASSERT_TRUE(bus.add_listener("pong", ListenTarget::app(), [&](ListenerId, std::string) { pongs.fetch_add(1); }));

    std::mutex ids_mutex;
    std::vector<ListenerId> ids;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<ListenerId> mine;
            for (int round = 0; round < kRounds; ++round) {
                // A shell listener that comes and goes while others emit.
                const auto shell = bus.add_listener("ping", ListenTarget::window("main"),
                                                    [&](ListenerId, std::string) { transient_calls.fetch_add(1); });
                EXPECT_TRUE(shell);
                mine.push_back(shell.value_or(0));
                // A page listener of this thread's web view, registered and dropped by command.
                const auto page = listen_command(bus, *hosts[t],
                                                 json{{"event", "ping"}, {"target", {{"kind", "Any"}}}, {"handler", round}});
                EXPECT_TRUE(page) << page.error();
                const ListenerId page_id = page.value_or(json(0)).get<ListenerId>();
                mine.push_back(page_id);

                EXPECT_TRUE(bus.emit_all("ping", round));
                EXPECT_TRUE(emit_to_command(bus, *hosts[t],
                                            json{{"target", {{"kind", "Window"}, {"label", "main"}}},
                                                 {"event", "ping"},
                                                 {"payload", {{"round", round}}}}));

                bus.remove_listener(*shell);
                EXPECT_TRUE(unlisten_command(bus, *hosts[t], json{{"event", "ping"}, {"eventId", page_id}}));
            }
            const std::lock_guard lock(ids_mutex);
            ids.insert(ids.end(), mine.begin(), mine.end());
        });
    }
    for (auto& thread : threads) thread.join();

    constexpr int kEmissions = kThreads * kRounds * 2;
    EXPECT_EQ(pings.load(), kEmissions);
    EXPECT_EQ(pongs.load(), kEmissions);
    // Each transient listener heard at least the two emissions of its own round.
    EXPECT_GE(transient_calls.load(), kEmissions);

    // One counter for both sides: no id was handed out twice.
    EXPECT_EQ(std::set<ListenerId>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(ids.size(), std::size_t{kThreads * kRounds * 2});

    // Every removal took effect: only the permanent listeners remain, and no page is addressed.
    const int before = transient_calls.load();
    for (const auto& host : hosts) host->clear();
    ASSERT_TRUE(bus.emit_all("ping", "last"));
    EXPECT_EQ(transient_calls.load(), before);
    EXPECT_EQ(pings.load(), kEmissions + 1);
    for (const auto& host : hosts) EXPECT_TRUE(host->scripts().empty());
}

}  // namespace
}  // namespace kestrona::events
