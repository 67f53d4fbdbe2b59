/*
 * Checks that a worker pool runs its tasks, even when some throw, and that a reply handle used
 * from a task reaches the page as a script, at most once. The pools live in inner blocks, because
 * leaving the block is what waits for the posted tasks; results are read only after that.
 */
#include "bridge/transport/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "bridge/transport/reply_handle.h"
#include "bridge/transport/script_reply.h"
#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

TEST(WorkerPool, RunsEveryTaskAndSurvivesTasksThatThrow) {
    std::atomic<int> ran{0};
    {
        WorkerPool pool(2);
        for (int i = 0; i < 50; ++i) {
            pool.post([&ran, i] {
                // Counted before the throw, so the ten throwing tasks (0, 5, up to 45) are part of
                // the 50.
                ran.fetch_add(1);
                if (i % 5 == 0) throw std::runtime_error("task failed");
            });
        }
    }  // the pool runs what was posted before it goes
    EXPECT_EQ(ran.load(), 50);
}

TEST(WorkerPool, CommandsAnswerFromTheirTask) {
    auto page = std::make_shared<FakePage>();
    ChannelDataQueue queue;
    {
        WorkerPool pool;
        for (CallbackId id = 1; id <= 8; ++id) {
            const ReplyHandle reply(page, "plugin:x|y", id, 100 + id,
                                    script_reply_sink(page, queue, "plugin:x|y", id, 100 + id, false));
            pool.post([reply] { reply.respond_json(static_cast<int>(reply.callback())); });
        }
    }
    auto scripts = page->scripts();
    // Tasks may finish in any order. The ids have one digit, so sorting as text puts id 1 first.
    std::sort(scripts.begin(), scripts.end());
    ASSERT_EQ(scripts.size(), 8u);
    EXPECT_EQ(scripts[0], "window.__BRIDGE_INTERNALS__.runCallbackEntry([1, 1])");
}

TEST(ReplyHandle, AnswersOnce) {
    auto page = std::make_shared<FakePage>();
    ChannelDataQueue queue;
    const ReplyHandle reply(page, "c", 1, 2, script_reply_sink(page, queue, "c", 1, 2, false));
    EXPECT_TRUE(reply.reject("first"));
    EXPECT_FALSE(reply.respond_json(1));
    EXPECT_FALSE(reply.reject("again"));
    EXPECT_TRUE(reply.answered());
    // The rejection goes to the error id, 2, not to the callback id, 1.
    EXPECT_EQ(page->only_script(), R"(window.__BRIDGE_INTERNALS__.runCallbackEntry([2, "first"]))");
}

}  // namespace
}  // namespace kestrona::transport::testing
