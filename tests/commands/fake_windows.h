// A window list without native windows, and a UI thread that only records what it is handed,
// for the window commands' decisions that need no display.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/commands/support/main_thread.h"
#include "bridge/commands/window/window_lookup.h"

namespace kestrona::commands::testing {

class FakeWindows final : public WindowLookup {
public:
    explicit FakeWindows(std::vector<WindowEntry> entries) : entries_(std::move(entries)) {}
    std::vector<WindowEntry> windows() const override { return entries_; }
    GtkWindow* native_window(std::string_view) const override { return nullptr; }
    GtkWidget* native_webview(std::string_view) const override { return nullptr; }

private:
    std::vector<WindowEntry> entries_;
};

// Keeps the work it is handed, unrun; refuses everything once `ended` is set.
class RecordingMainThread final : public MainThread {
public:
    bool post(std::function<void()> work) override {
        const std::lock_guard lock(mutex_);
        if (ended) return false;
        work_.push_back(std::move(work));
        return true;
    }
    std::size_t posted() const {
        const std::lock_guard lock(mutex_);
        return work_.size();
    }

    bool ended = false;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

}  // namespace kestrona::commands::testing
