#include "src/downloads/download_announcements.h"

#include "platform/i18n/i18n.h"

#include <gio/gio.h>

#include <string_view>
#include <utility>

namespace kestrona::downloads {
namespace {

// The GLib call gives a UTF-8 name fit for display even where the file name is not valid UTF-8.
// The returned string is a copy, made before the buffer is freed.
std::string display_name(const std::string& path) {
    g_autofree gchar* name = g_filename_display_basename(path.c_str());
    return name;
}

// Notification actions are named with the application's "app." prefix, while
// install_download_actions registers the bare names.
std::string app_action(std::string_view action) { return "app." + std::string(action); }

// Nobody to tell is no failure of the download: the file is there all the same.
void show(notifications::Notifier& notifier, const notifications::DesktopNotification& notification) {
    if (auto shown = notifier.show(notification); !shown)
        g_debug("a download was not announced: %s", shown.error().c_str());
}

}  // namespace

DownloadAnnouncements::DownloadAnnouncements(std::shared_ptr<notifications::Notifier> notifier)
    : notifier_(std::move(notifier)) {}

void DownloadAnnouncements::finished(const std::string& path) {
    const auto number = static_cast<std::uint32_t>(finished_.size());
    finished_.push_back(path);
    const notifications::NotificationAction show_file{.name = app_action(show_action), .target = number};
    // TRANSLATORS: a button of the notification of a finished download: shows the file in its
    // folder in the file manager ("Files" is GNOME's file manager; use its name in your language).
    std::string show_label = _("Show in Files");
    show(*notifier_, {.id = "download-" + std::to_string(number),
                      .title = _("Download complete"),
                      .body = display_name(path),
                      .category = "transfer.complete",
                      .click = show_file,
                      .click_label = show_label,
                      .buttons = {
                          {// TRANSLATORS: a button of the notification of a finished download: opens the file.
                           .label = C_("download", "Open"),
                           .action = {.name = app_action(open_action), .target = number}},
                          {.label = std::move(show_label), .action = show_file},
                      }});
}

void DownloadAnnouncements::failed(const std::string& file_name, const std::string& reason) {
    // TRANSLATORS: the text of the notification of a failed download: the file's name (%1$s)
    // and why the download failed (%2$s).
    auto body = i18n::text_printf(_("%1$s: %2$s"), file_name.c_str(), reason.c_str());
    const std::string id = "download-failed-" + std::to_string(failures_++);
    show(*notifier_, {.id = id,
                      .title = _("Download failed"),
                      .body = std::move(body),
                      .category = "transfer.error",
                      .click = std::nullopt,
                      .click_label = {},
                      .buttons = {}});
}

std::optional<std::string> DownloadAnnouncements::finished_file(std::uint32_t number) const {
    // After two finished downloads, 0 and 1 are known and 2 yields nullopt.
    if (number >= finished_.size()) return std::nullopt;
    return finished_[number];
}

}  // namespace kestrona::downloads
