#include "platform/glib/thread_handover.h"

#include <gio/gio.h>

#include <cstdio>
#include <exception>
#include <utility>

namespace kestrona::glib {
namespace {

gboolean run_handed(gpointer data) {
    received(data);
    run_guarded(*static_cast<Work*>(data));
    return G_SOURCE_REMOVE;
}

void release_handed(gpointer data) { delete static_cast<Work*>(data); }

// Attaches `source`, carrying `work`, to `context` and gives up this function's reference.
void attach(GSource* source, GMainContext* context, Work work, int priority) {
    auto* handed = new Work(std::move(work));
    g_source_set_priority(source, priority);
    g_source_set_callback(source, run_handed, handed, release_handed);
    // Marked once the source that carries it is built: the loop frees that source too.
    handing_over(handed);
    g_source_attach(source, context);
    g_source_unref(source);
}

struct WorkerJob {
    Work work;
    Work done;
};

}  // namespace

void run_guarded(const Work& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrona: handed-over task failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "kestrona: handed-over task failed\n");
    }
}

void run_on_context(GMainContext* context, Work work, int priority) {
    attach(g_idle_source_new(), context != nullptr ? context : g_main_context_default(), std::move(work), priority);
}

void run_soon(Work work, int priority) {
    g_autoptr(GMainContext) context = g_main_context_ref_thread_default();
    attach(g_idle_source_new(), context, std::move(work), priority);
}

void run_on_ui_thread_after(std::chrono::milliseconds delay, Work work, int priority) {
    attach(g_timeout_source_new(static_cast<guint>(delay.count())), g_main_context_default(), std::move(work),
           priority);
}

void run_on_worker(Work work, Work done) {
    auto* job = new WorkerJob{std::move(work), std::move(done)};
    // Our reference ends here; the running task keeps itself alive until its callback has run,
    // on the thread-default main context of this thread.
    g_autoptr(GTask) task = g_task_new(
        nullptr, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer) {
            auto* finished = static_cast<WorkerJob*>(g_task_get_task_data(G_TASK(result)));
            received(finished);
            if (finished->done) run_guarded(finished->done);
        },
        nullptr);
    g_task_set_task_data(
        task, job, +[](gpointer data) { delete static_cast<WorkerJob*>(data); });
    handing_over(job);
    g_task_run_in_thread(
        task, +[](GTask* running, gpointer, gpointer data, GCancellable*) {
            auto* started = static_cast<WorkerJob*>(data);
            received(started);
            run_guarded(started->work);
            handing_over(started);
            g_task_return_boolean(running, TRUE);
        });
}

}  // namespace kestrona::glib
