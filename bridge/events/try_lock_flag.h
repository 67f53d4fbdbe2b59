// A lock that can only be tried, never waited for. The shell-listener lock is taken this way
// from every path, including from inside a handler that already runs under it, which a
// std::mutex does not allow (trying a mutex the thread already owns is undefined).
#pragma once

#include <atomic>

namespace kestrona::events {

class TryLockFlag {
public:
    [[nodiscard]] bool try_lock() {
        bool expected = false;
        return held_.compare_exchange_strong(expected, true, std::memory_order_acquire, std::memory_order_relaxed);
    }
    void unlock() { held_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> held_{false};
};

// Holds a TryLockFlag that was taken successfully; releases it on scope exit.
class TryLockGuard {
public:
    explicit TryLockGuard(TryLockFlag& flag) : flag_(flag.try_lock() ? &flag : nullptr) {}
    ~TryLockGuard() { release(); }
    TryLockGuard(const TryLockGuard&) = delete;
    TryLockGuard& operator=(const TryLockGuard&) = delete;

    [[nodiscard]] bool owns_lock() const { return flag_ != nullptr; }
    void release() {
        if (flag_) flag_->unlock();
        flag_ = nullptr;
    }

private:
    TryLockFlag* flag_;
};

}  // namespace kestrona::events
