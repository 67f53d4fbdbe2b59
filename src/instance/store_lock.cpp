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

}  // namespace

StoreLock::StoreLock(StoreLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

StoreLock::~StoreLock() {
    if (fd_ >= 0) close(fd_);  // closing the only descriptor releases the lock
}

std::expected<StoreLock, StoreLockFailure> lock_store(const std::string& folder, std::chrono::milliseconds patience) {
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

    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR) continue;
        if (error != EWOULDBLOCK) {
            return std::unexpected(failure(StoreLockFailure::Kind::unavailable, "cannot lock", path, error));
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::unexpected(StoreLockFailure{StoreLockFailure::Kind::in_use, path});
        }
        std::this_thread::sleep_for(retry_interval);
    }
    return lock;
}

}  // namespace kestrona::instance
