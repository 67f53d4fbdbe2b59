/*
 * Takes a name in a folder by trying it, not by looking first. claim_free_name hands numbered
 * candidates to an attempt, which answers claimed, taken or an error; the two factories build
 * attempts that create an empty file or move an existing one. Check and claim are one system call,
 * so nothing can take the name in between.
 */
#include "src/downloads/free_name.h"

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#include <utility>

namespace kestrona::downloads {
namespace {

std::string path_in(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::string system_error(const char* what, const std::string& path, int error) {
    return std::string(what) + " " + path + ": " + std::strerror(error);
}

}  // namespace

std::expected<std::string, std::string> claim_free_name(std::string_view safe_name, std::size_t limit,
                                                         const ClaimAttempt& attempt) {
    // Number 0 is the plain name, so up to 10000 candidates are tried: "a.txt", "a (1).txt" and on
    // to "a (9999).txt".
    for (unsigned number = 0; number <= most_alternatives; ++number) {
        std::string candidate = numbered_file_name(safe_name, number, limit);
        auto outcome = attempt(candidate);
        if (!outcome) return std::unexpected(outcome.error());
        if (*outcome == Claim::claimed) return candidate;
    }
    return std::unexpected("no free name for " + std::string(safe_name) + " after " +
                           std::to_string(most_alternatives) + " alternatives");
}

ClaimAttempt create_exclusively_in(std::string folder) {
    return [folder = std::move(folder)](const std::string& name) -> std::expected<Claim, std::string> {
        const std::string path = path_in(folder, name);
        // With O_CREAT, O_EXCL fails with EEXIST whatever holds the name, even a dangling symbolic
        // link, so that counts as taken.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) return Claim::taken;
            return std::unexpected(system_error("could not create", path, errno));
        }
        close(fd);
        return Claim::claimed;
    };
}

ClaimAttempt move_without_replacing_in(std::string folder, std::string from) {
    return [folder = std::move(folder), from = std::move(from)](const std::string& name)
               -> std::expected<Claim, std::string> {
        const std::string path = path_in(folder, name);
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return Claim::claimed;
        if (errno == EEXIST) return Claim::taken;
        // These three can mean that the no-replace rename is unsupported, so a link is tried
        // instead. Other errors, such as ENOENT for a missing source, end the search, since
        // another number would not help.
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            return std::unexpected(system_error("could not move the download to", path, errno));
        }
        // A link fails on an existing name just as the rename does; the file then has both names
        // until the temporary one is removed.
        if (link(from.c_str(), path.c_str()) != 0) {
            if (errno == EEXIST) return Claim::taken;
            return std::unexpected(system_error("could not link the download to", path, errno));
        }
        // The file already has its final name here, so a failed removal only warns; an error would
        // report a finished move as failed.
        if (unlink(from.c_str()) != 0) g_warning("could not remove %s: %s", from.c_str(), g_strerror(errno));
        return Claim::claimed;
    };
}

}  // namespace kestrona::downloads
