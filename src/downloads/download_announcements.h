// Telling the user about a download: a desktop notification when it finishes, naming the file
// and offering to open it or show it in its folder, and one when it fails, with the reason.
#pragma once

#include "desktop/notifications/notifier.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrona::downloads {

// The application actions a finished download's notification offers; their target is the
// download's number (see DownloadAnnouncements::finished_file).
inline constexpr const char* open_action = "open-download";
inline constexpr const char* show_action = "show-download";

class DownloadAnnouncements {
public:
    explicit DownloadAnnouncements(std::shared_ptr<notifications::Notifier> notifier);

    // Announces the complete file at `path` and remembers it, so that the notification's
    // actions can reach it (and nothing else) by its number.
    void finished(const std::string& path);
    // Announces that the download of `file_name` failed, and why.
    void failed(const std::string& file_name, const std::string& reason);

    // The path of the download announced with `number`, if there was one.
    [[nodiscard]] std::optional<std::string> finished_file(std::uint32_t number) const;

private:
    std::shared_ptr<notifications::Notifier> notifier_;
    std::vector<std::string> finished_;
    std::uint32_t failures_ = 0;
};

}  // namespace kestrona::downloads
