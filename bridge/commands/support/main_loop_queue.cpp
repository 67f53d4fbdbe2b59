#include "bridge/commands/support/main_loop_queue.h"

#include <deque>
#include <mutex>
#include <utility>

#include "platform/glib/thread_handover.h"

namespace kestrona::commands {

struct MainLoopQueue::State {
    GMainContext* context = nullptr;  // one reference, owned
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    bool closed = false;

    ~State() {
        if (context) g_main_context_unref(context);
    }

    // Runs the oldest queued piece of work. Each posted source runs one piece, so the queue's
    // order holds whichever source GLib dispatches first.
    void run_one() {
        std::function<void()> next;
        {
            const std::lock_guard lock(mutex);
            if (work.empty()) return;
            next = std::move(work.front());
            work.pop_front();
        }
        next();
    }
};

MainLoopQueue::MainLoopQueue(GMainContext* context) : state_(std::make_shared<State>()) {
    state_->context = g_main_context_ref(context ? context : g_main_context_default());
}

MainLoopQueue::~MainLoopQueue() { close(); }

bool MainLoopQueue::post(std::function<void()> work) {
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->closed) return false;
        state_->work.push_back(std::move(work));
    }
    glib::run_on_context(state_->context, [state = state_] { state->run_one(); });
    return true;
}

void MainLoopQueue::close() {
    std::deque<std::function<void()>> unrun;
    {
        const std::lock_guard lock(state_->mutex);
        state_->closed = true;
        unrun.swap(state_->work);
    }
    // Released outside the lock: releasing work may wake threads that then post again.
}

}  // namespace kestrona::commands
