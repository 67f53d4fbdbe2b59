#include "src/downloads/download_announcements.h"

#include "platform/i18n/i18n.h"

#include <gio/gio.h>

#include <string_view>
#include <utility>

namespace kestrona::downloads {
namespace {

std::string display_name(const std::string& path) {
    g_autofree gchar* name = g_filename_display_basename(path.c_str());
    return name;
}

std::string app_action(std::string_view action) { return "app." + std::string(action); }

}  // namespace

DownloadAnnouncements::DownloadAnnouncements(notifications::SendNotification send) : send_(std::move(send)) {}

void DownloadAnnouncements::finished(const std::string& path) {
    const auto number = static_cast<std::uint32_t>(finished_.size());
    finished_.push_back(path);
    g_autoptr(GNotification) notification = g_notification_new(_("Download complete"));
    g_notification_set_body(notification, display_name(path).c_str());
    g_notification_set_category(notification, "transfer.complete");
    // TRANSLATORS: a button of the notification of a finished download: opens the file.
    g_notification_add_button_with_target_value(notification, C_("download", "Open"), app_action(open_action).c_str(),
                                                g_variant_new_uint32(number));
    // TRANSLATORS: a button of the notification of a finished download: shows the file in its
    // folder in the file manager ("Files" is GNOME's file manager; use its name in your language).
    g_notification_add_button_with_target_value(notification, _("Show in Files"), app_action(show_action).c_str(),
                                                g_variant_new_uint32(number));
    g_notification_set_default_action_and_target_value(notification, app_action(show_action).c_str(),
                                                       g_variant_new_uint32(number));
    send_("download-" + std::to_string(number), notification);
}

void DownloadAnnouncements::failed(const std::string& file_name, const std::string& reason) {
    g_autoptr(GNotification) notification = g_notification_new(_("Download failed"));
    // TRANSLATORS: the text of the notification of a failed download: the file's name (%1$s)
    // and why the download failed (%2$s).
    const auto body = i18n::text_printf(_("%1$s: %2$s"), file_name.c_str(), reason.c_str());
    g_notification_set_body(notification, body.c_str());
    g_notification_set_category(notification, "transfer.error");
    send_("download-failed-" + std::to_string(failures_++), notification);
}

std::optional<std::string> DownloadAnnouncements::finished_file(std::uint32_t number) const {
    if (number >= finished_.size()) return std::nullopt;
    return finished_[number];
}

}  // namespace kestrona::downloads
