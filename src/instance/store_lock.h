// The website data store belongs to one process at a time.
//
// The web engine expects a single process to own its persistent store (cookies, local storage,
// IndexedDB); two processes writing it at once lose data. Where the session bus makes the shell
// unique this cannot happen, but without a bus every start runs on its own. So the process that
// is about to use the store first takes an exclusive lock on a file inside it, and a start that
// cannot have it ends instead of opening a second window on the same data.
//
// The lock is an advisory `flock` on an open file: the kernel drops it when the process ends,
// however it ends, so a crash never leaves the store locked. The lock file holds nothing and is
// never truncated or removed, and nothing else in the store is touched.
#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

namespace kestrona::instance {

inline constexpr std::string_view store_lock_file_name = "instance.lock";

// Held until the process ends (or the object is destroyed).
class StoreLock {
public:
    explicit StoreLock(int fd) : fd_(fd) {}
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&&) = delete;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock();

private:
    int fd_;
};

struct StoreLockFailure {
    enum class Kind {
        // Another process holds the store: this start must not use it.
        in_use,
        // The lock file cannot be made or locked (a read-only or foreign folder, a file system
        // without locks). Nothing says the store is shared, and the store's own preparation
        // decides whether it can be used at all.
        unavailable,
    };
    Kind kind;
    std::string message;
};

// Takes the lock on `folder`/instance.lock, creating the file private (0600) when it is missing.
// A lock held elsewhere is tried again until `patience` has passed: a previous instance that is
// just closing gives up its store within moments.
[[nodiscard]] std::expected<StoreLock, StoreLockFailure> lock_store(const std::string& folder,
                                                                   std::chrono::milliseconds patience);

}  // namespace kestrona::instance
