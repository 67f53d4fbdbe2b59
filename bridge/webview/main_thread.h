// Handing work to the UI thread, which owns every window and web view.
#pragma once

#include <functional>

namespace kestrona::bridge {

// Runs `work` on the UI thread: at once when the caller is the UI thread inside its main loop
// (a bridge answer made there reaches the engine without waiting for another loop iteration),
// otherwise queued on the default main context. Work handed over from one thread runs in the
// order it was handed over.
void run_on_main_thread(std::function<void()> work);

}  // namespace kestrona::bridge
