#include "bridge/commands/support/main_loop_queue.h"

#include <cstdio>
#include <deque>
#include <exception>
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
        // Nothing may unwind into GLib's dispatch loop.
        try {
            next();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "kestrona: main-thread task failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "kestrona: main-thread task failed\n");
        }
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
    using SharedState = std::shared_ptr<State>;
    auto* handed = new SharedState(state_);
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        +[](gpointer data) -> gboolean {
            glib::received(data);
            (*static_cast<SharedState*>(data))->run_one();
            return G_SOURCE_REMOVE;
        },
        handed, +[](gpointer data) { delete static_cast<SharedState*>(data); });
    // Marked once the source that carries it is built: the loop frees that source too.
    glib::handing_over(handed);
    g_source_attach(source, state_->context);
    g_source_unref(source);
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
