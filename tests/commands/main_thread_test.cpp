#include <gtest/gtest.h>
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bridge/commands/support/main_loop_queue.h"
#include "bridge/commands/support/main_thread.h"
#include "tests/support/main_loop.h"

namespace kestrona::commands {
namespace {

// A worker thread whose end the test awaits with a deadline. Its thread refers to the test's
// objects, so a worker still blocked at the end of the test ends the test program, after the
// failed wait has said what it waited for, rather than hanging the run.
class Worker {
public:
    Worker(GMainContext* loop, std::function<void()> work)
        : thread_([this, loop, work = std::move(work)] {
              work();
              ended_.set_value();
              g_main_context_wakeup(loop);
          }) {}
    ~Worker() {
        if (!ended()) {
            std::fprintf(stderr, "a worker thread is still blocked; the test program cannot go on\n");
            std::abort();
        }
        thread_.join();
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    [[nodiscard]] bool ended() const { return ended_at_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

    // Waits for the end without running the loop.
    ::testing::AssertionResult ends() const {
        if (ended_at_.wait_for(std::chrono::seconds(testsupport::kFailsafeSeconds)) == std::future_status::ready) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "waited " << testsupport::kFailsafeSeconds
                                             << " s in vain for the worker to end";
    }

    // Runs `loop` until the worker has ended.
    ::testing::AssertionResult ends_while_running(GMainContext* loop) const {
        return testsupport::wait_until("the worker to end while the loop ran", [this] { return ended(); },
                                       testsupport::kFailsafeSeconds, loop);
    }

private:
    std::promise<void> ended_;
    std::shared_future<void> ended_at_ = ended_.get_future().share();
    std::thread thread_;  // last: it starts once the promise exists
};

// A private context stands for the UI thread's loop, iterated by the test itself.
class MainLoopQueueTest : public ::testing::Test {
protected:
    void TearDown() override { g_main_context_unref(context_); }
    void run_pending() {
        while (g_main_context_iteration(context_, FALSE)) {
        }
    }
    GMainContext* context_ = g_main_context_new();
};

TEST_F(MainLoopQueueTest, WorkRunsOnTheLoopInTheOrderItWasPosted) {
    MainLoopQueue queue(context_);
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.post([&ran, i] { ran.push_back(i); }));
    EXPECT_TRUE(ran.empty()) << "nothing runs inside post";
    run_pending();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(MainLoopQueueTest, AWorkerGetsTheLoopsAnswer) {
    MainLoopQueue queue(context_);
    std::expected<int, std::string> answer;
    const Worker worker(context_, [&] { answer = ask_main_thread<int>(queue, [] { return 42; }); });
    // The worker blocks until the loop runs its question, whether or not the question is
    // already queued when the loop starts.
    ASSERT_TRUE(worker.ends_while_running(context_));
    EXPECT_EQ(answer, 42);
}

TEST_F(MainLoopQueueTest, AfterTheLoopEndedQuestionsFailAtOnce) {
    MainLoopQueue queue(context_);
    queue.close();
    EXPECT_FALSE(queue.post([] {}));
    EXPECT_EQ(ask_main_thread<int>(queue, [] { return 1; }).error(), kEventLoopEnded);
}

TEST_F(MainLoopQueueTest, AQuestionStillQueuedWhenTheLoopEndsIsAbandoned) {
    MainLoopQueue queue(context_);
    std::expected<int, std::string> answer = 0;
    const Worker worker(context_, [&] { answer = ask_main_thread<int>(queue, [] { return 1; }); });
    // Ending the loop may come before or after the worker posts; either way it learns that no
    // answer will come, and the loop never runs.
    queue.close();
    ASSERT_TRUE(worker.ends());
    ASSERT_FALSE(answer.has_value());
    EXPECT_TRUE(answer.error() == kEventLoopEnded || answer.error() == kNoAnswer) << answer.error();
}

}  // namespace
}  // namespace kestrona::commands
