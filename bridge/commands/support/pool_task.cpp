/*
 * Moves the reply and the work into one pool task that computes and answers there; exceptions are
 * caught inside the task, so they become rejections rather than reaching the pool.
 */
#include "bridge/commands/support/pool_task.h"

#include <exception>
#include <utility>

namespace kestrona::commands {

void answer_on_pool(transport::WorkerPool& pool, transport::ReplyHandle reply, std::function<CommandResult()> work) {
    pool.post([reply = std::move(reply), work = std::move(work)] {
        try {
            answer(reply, work());
        } catch (const std::exception& error) {
            reply.reject(runtime_error(error.what()));
        } catch (...) {
            reply.reject(runtime_error("the command failed"));
        }
    });
}

}  // namespace kestrona::commands
