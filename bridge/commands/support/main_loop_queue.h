// The UI thread's work queue over a GLib main context.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>

#include "bridge/commands/support/main_thread.h"

namespace kestrona::commands {

class MainLoopQueue final : public MainThread {
public:
    // Work runs on `context`, by default the process's default main context (the one GTK's
    // loop iterates).
    explicit MainLoopQueue(GMainContext* context = nullptr);
    // Releases queued work unrun, as `close` does.
    ~MainLoopQueue() override;

    MainLoopQueue(const MainLoopQueue&) = delete;
    MainLoopQueue& operator=(const MainLoopQueue&) = delete;

    // Work queued from one thread runs in the order it was queued, never inside `post` itself.
    bool post(std::function<void()> work) override;

    // To be called once the event loop has ended: later work is refused, and work still queued
    // is released without running, so that workers waiting for an answer stop waiting.
    void close();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kestrona::commands
