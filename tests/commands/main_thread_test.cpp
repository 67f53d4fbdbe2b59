#include <gtest/gtest.h>
#include <glib.h>

#include <expected>
#include <string>
#include <thread>
#include <vector>

#include "bridge/commands/support/main_loop_queue.h"
#include "bridge/commands/support/main_thread.h"

namespace kestrona::commands {
namespace {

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
    std::thread worker([&] { answer = ask_main_thread<int>(queue, [] { return 42; }); });
    // The worker blocks until the loop runs its question; one blocking iteration does that,
    // whether or not the question is already queued when it starts.
    g_main_context_iteration(context_, TRUE);
    worker.join();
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
    std::thread worker([&] { answer = ask_main_thread<int>(queue, [] { return 1; }); });
    // Ending the loop may come before or after the worker posts; either way it learns that no
    // answer will come.
    queue.close();
    worker.join();
    ASSERT_FALSE(answer.has_value());
    EXPECT_TRUE(answer.error() == kEventLoopEnded || answer.error() == kNoAnswer) << answer.error();
}

}  // namespace
}  // namespace kestrona::commands
