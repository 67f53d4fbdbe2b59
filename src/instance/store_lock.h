// The website data store belongs to one process at a time.
//
// The web engine expects a single process to own its persistent store (cookies, local storage,
// IndexedDB); two processes writing it at once lose data. Where the session bus makes the shell
// unique this cannot happen, but without a bus every start runs on its own. So the process that
// is about to use the store first takes an exclusive lock on a file inside it, and a start that
// cannot have it ends instead of opening a second window on the same data.
//
// The lock is advisory and tied to an open file: the kernel drops it when the process ends,
// however it ends, so a crash never leaves the store locked. It is a `flock` where the file
// system has them; some network home folders refuse `flock` but keep record locks, and there the
// same file is locked as a whole with an open-file-description lock (or, on a kernel without
// those, a process's record lock). The lock file holds nothing and is never truncated or
// removed, and nothing else in the store is touched.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <span>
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
        // The lock file cannot be made or locked (a read-only or foreign folder, a symbolic link,
        // a file system without any kind of lock). Nothing can keep another process out, so this
        // process must not open the store on disk at all.
        unavailable,
    };
    Kind kind;
    std::string message;
};

// The kinds of lock, in the order they are tried: the first that the file system does not
// refuse is the one every start on that folder ends up using.
enum class LockKind {
    whole_file,             // flock
    open_file_description,  // fcntl F_OFD_SETLK over the whole file
    process_record,         // fcntl F_SETLK over the whole file
};
inline constexpr LockKind every_lock_kind[] = {LockKind::whole_file, LockKind::open_file_description,
                                               LockKind::process_record};

struct StoreLockOptions {
    // A lock held elsewhere is tried again until this has passed: a previous instance that is
    // just closing gives up its store within moments.
    std::chrono::milliseconds patience{0};
    std::span<const LockKind> kinds = every_lock_kind;
    // Called once, when the store is found held and the wait for it begins.
    std::function<void()> waiting;
};

// Takes the lock on `folder`/instance.lock, creating the file private (0600) when it is missing.
[[nodiscard]] std::expected<StoreLock, StoreLockFailure> lock_store(const std::string& folder,
                                                                   const StoreLockOptions& options);

}  // namespace kestrona::instance
