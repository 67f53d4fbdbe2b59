// The bridge's pool of worker threads: commands that may block or take a while run here, so
// that the UI thread keeps serving the pages.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>

namespace kestrona::transport {

class WorkerPool {
public:
    // The number of threads that run tasks at the same time.
    static constexpr int kDefaultThreads = 4;

    explicit WorkerPool(int max_threads = kDefaultThreads);
    // Runs every task already posted, then returns.
    ~WorkerPool();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues `task` to run on one of the pool's threads. Tasks run in no guaranteed order and
    // concurrently; an exception a task throws ends that task only.
    void post(std::function<void()> task);

private:
    struct PoolFree {
        void operator()(GThreadPool* pool) const;
    };
    std::unique_ptr<GThreadPool, PoolFree> pool_;
};

}  // namespace kestrona::transport
