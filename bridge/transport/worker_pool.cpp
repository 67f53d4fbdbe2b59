#include "bridge/transport/worker_pool.h"

#include <utility>

#include "platform/glib/thread_handover.h"

namespace kestrona::transport {
namespace {

using Task = std::function<void()>;

// The pool's thread function: runs one task and frees it. A task's exception stops here, so it
// never unwinds through GLib's C frames.
void run_task(gpointer data, gpointer) {
    glib::received(data);
    const std::unique_ptr<Task> task(static_cast<Task*>(data));
    // The task's command answers the page itself; a task that throws has nobody left to tell,
    // and the pool must survive it.
    glib::run_guarded(*task);
}

}  // namespace

void WorkerPool::PoolFree::operator()(GThreadPool* pool) const {
    // Not immediate and waiting: every queued task still runs before the pool goes.
    g_thread_pool_free(pool, FALSE, TRUE);
}

WorkerPool::WorkerPool(int max_threads)
    // A shared (non-exclusive) pool never fails to be created.
    : pool_(g_thread_pool_new(run_task, nullptr, max_threads > 0 ? max_threads : kDefaultThreads, FALSE, nullptr)) {}

WorkerPool::~WorkerPool() = default;

void WorkerPool::post(Task task) {
    auto owned = std::make_unique<Task>(std::move(task));
    g_autoptr(GError) error = nullptr;
    glib::handing_over(owned.get());
    // The task is queued even when no new thread could be started for it; a thread already in
    // the pool picks it up later, so the error needs no further handling.
    g_thread_pool_push(pool_.get(), owned.release(), &error);
}

}  // namespace kestrona::transport
