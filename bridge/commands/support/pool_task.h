// Running a command as a task on the bridge's worker pool, so that the UI thread that dispatched
// it is free again at once.
#pragma once

#include <functional>

#include "bridge/commands/support/command_result.h"
#include "bridge/transport/reply_handle.h"
#include "bridge/transport/worker_pool.h"

namespace kestrona::commands {

// Queues `work` on the pool; its result answers `reply` from the worker. Whatever `work` needs
// must be captured by value or outlive the pool. Should `work` throw, the page still gets an
// answer (a runtime error) instead of waiting for good.
void answer_on_pool(transport::WorkerPool& pool, transport::ReplyHandle reply, std::function<CommandResult()> work);

}  // namespace kestrona::commands
