#include "src/instance/store_lock.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace kestrona::instance {
namespace {

constexpr mode_t private_file_mode = 0600;
constexpr auto retry_interval = std::chrono::milliseconds(25);

StoreLockFailure failure(StoreLockFailure::Kind kind, std::string_view what, const std::string& path, int error) {
    return {kind, std::string{what} + " " + path + ": " + g_strerror(error)};
}

enum class Attempt { taken, held, refused };

// One try of one kind of lock; `error` says why it was refused.
Attempt try_lock(int fd, LockKind kind, int& error) {
    for (;;) {
        int result = 0;
        if (kind == LockKind::whole_file) {
            result = flock(fd, LOCK_EX | LOCK_NB);
        } else {
            struct flock whole {};
            whole.l_type = F_WRLCK;
            whole.l_whence = SEEK_SET;  // from the start, length 0: the whole file, however it grows
            result = fcntl(fd, kind == LockKind::open_file_description ? F_OFD_SETLK : F_SETLK, &whole);
        }
        if (result == 0) return Attempt::taken;
        error = errno;
        if (error == EINTR) continue;
        // flock says EWOULDBLOCK when another holds the file, a record lock EAGAIN or EACCES.
        if (error == EWOULDBLOCK || error == EAGAIN || error == EACCES) return Attempt::held;
        return Attempt::refused;
    }
}

}  // namespace

StoreLock::StoreLock(StoreLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

StoreLock::~StoreLock() {
    if (fd_ >= 0) close(fd_);  // closing the only descriptor releases the lock
}

std::expected<StoreLock, StoreLockFailure> lock_store(const std::string& folder, const StoreLockOptions& options) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += store_lock_file_name;

    // No O_TRUNC: the file is only ever opened. No symbolic link is followed, so the lock cannot
    // be pointed at (and a mode change made to) a file elsewhere.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, private_file_mode);
    if (fd < 0) return std::unexpected(failure(StoreLockFailure::Kind::unavailable, "cannot open", path, errno));
    StoreLock lock{fd};

    struct stat status {};
    if (fstat(fd, &status) != 0) {
        return std::unexpected(failure(StoreLockFailure::Kind::unavailable, "cannot inspect", path, errno));
    }
    if (!S_ISREG(status.st_mode) || status.st_uid != geteuid()) {
        return std::unexpected(StoreLockFailure{StoreLockFailure::Kind::unavailable,
                                                path + " is not a file of this user"});
    }
    if ((status.st_mode & 07777) != private_file_mode) (void)fchmod(fd, private_file_mode);

    // The first kind the file system does not refuse decides: taken, or held by another start.
    int error = ENOLCK;
    const LockKind* usable = nullptr;
    for (const LockKind& kind : options.kinds) {
        const Attempt attempt = try_lock(fd, kind, error);
        if (attempt == Attempt::taken) return lock;
        if (attempt == Attempt::held) {
            usable = &kind;
            break;
        }
    }
    if (usable == nullptr) return std::unexpected(failure(StoreLockFailure::Kind::unavailable, "cannot lock", path, error));

    if (options.waiting) options.waiting();
    const auto deadline = std::chrono::steady_clock::now() + options.patience;
    for (;;) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::unexpected(StoreLockFailure{StoreLockFailure::Kind::in_use, path});
        }
        std::this_thread::sleep_for(retry_interval);
        switch (try_lock(fd, *usable, error)) {
            case Attempt::taken:
                return lock;
            case Attempt::held:
                continue;
            case Attempt::refused:
                return std::unexpected(failure(StoreLockFailure::Kind::unavailable, "cannot lock", path, error));
        }
    }
}

}  // namespace kestrona::instance
