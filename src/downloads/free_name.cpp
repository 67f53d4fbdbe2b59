#include "src/downloads/free_name.h"

#include "platform/i18n/i18n.h"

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

// `format` is a translated text with the path (%1$s) and the system's reason (%2$s).
std::string system_error(const char* format, const std::string& path, int error) {
    return i18n::text_printf(format, path.c_str(), g_strerror(error));
}

}  // namespace

std::expected<std::string, std::string> claim_free_name(std::string_view safe_name, std::size_t limit,
                                                         const ClaimAttempt& attempt) {
    for (unsigned number = 0; number <= most_alternatives; ++number) {
        std::string candidate = numbered_file_name(safe_name, number, limit);
        auto outcome = attempt(candidate);
        if (!outcome) return std::unexpected(outcome.error());
        if (*outcome == Claim::claimed) return candidate;
    }
    // TRANSLATORS: why a download failed: every name from "report.pdf" to "report (N).pdf" was
    // taken; %1$s is the file's name, %2$u the number of numbered names tried.
    return std::unexpected(i18n::text_printf(i18n::plural("no free name for %1$s after %2$u alternative",
                                                          "no free name for %1$s after %2$u alternatives",
                                                          most_alternatives),
                                             std::string(safe_name).c_str(), most_alternatives));
}

ClaimAttempt create_exclusively_in(std::string folder) {
    return [folder = std::move(folder)](const std::string& name) -> std::expected<Claim, std::string> {
        const std::string path = path_in(folder, name);
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int error = errno;  // before anything else can change it
            if (error == EEXIST) return Claim::taken;
            // TRANSLATORS: why a download failed: %1$s is a file, %2$s the system's reason.
            return std::unexpected(system_error(_("could not create %1$s: %2$s"), path, error));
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
        const int error = errno;  // before anything else can change it
        if (error == EEXIST) return Claim::taken;
        if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) {
            // TRANSLATORS: why a download failed: %1$s is a file, %2$s the system's reason.
            return std::unexpected(system_error(_("could not move the download to %1$s: %2$s"), path, error));
        }
        // A link fails on an existing name just as the rename does; the file then has both names
        // until the temporary one is removed.
        if (link(from.c_str(), path.c_str()) != 0) {
            const int link_error = errno;  // before anything else can change it
            if (link_error == EEXIST) return Claim::taken;
            // TRANSLATORS: why a download failed: %1$s is a file, %2$s the system's reason.
            return std::unexpected(system_error(_("could not link the download to %1$s: %2$s"), path, link_error));
        }
        if (unlink(from.c_str()) != 0) g_warning("could not remove %s: %s", from.c_str(), g_strerror(errno));
        return Claim::claimed;
    };
}

}  // namespace kestrona::downloads
