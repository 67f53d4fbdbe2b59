// Running a function on a later turn of the calling thread's main loop, so that completion
// callbacks never run inside the call that started the work.
#pragma once

#include <functional>

namespace kestrona::deep_link {

// Queues `call` as an idle callback of the thread-default main context of the calling thread.
void call_soon(std::function<void()> call);

}  // namespace kestrona::deep_link
