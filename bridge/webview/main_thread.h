// Handing work to the UI thread, which owns every window and web view.
#pragma once

#include <functional>

namespace kestrona::bridge {

// Queues `work` on the default main context and returns at once, from any thread, even the UI
// thread itself: the work never runs inside the caller. Work posted from one thread runs in the
// order it was posted.
void post_to_main_thread(std::function<void()> work);

}  // namespace kestrona::bridge
