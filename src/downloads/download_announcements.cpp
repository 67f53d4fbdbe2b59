/*
 * Builds the desktop notifications for finished and failed downloads and passes them to the
 * injected send function. A finished path is stored in a list, and its position there becomes the
 * number that the notification's actions carry; finished_file turns that number back into the
 * path.
 */
#include "src/downloads/download_announcements.h"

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

}  // namespace

DownloadAnnouncements::DownloadAnnouncements(notifications::SendNotification send) : send_(std::move(send)) {}

void DownloadAnnouncements::finished(const std::string& path) {
    // Taken before the push, so it equals the index of the new entry: the first download gets 0
    // and the id "download-0". Entries are not removed, so a number keeps meaning the same file.
    const auto number = static_cast<std::uint32_t>(finished_.size());
    finished_.push_back(path);
    g_autoptr(GNotification) notification = g_notification_new("Download complete");
    g_notification_set_body(notification, display_name(path).c_str());
    g_notification_set_category(notification, "transfer.complete");
    // Each target is a fresh floating variant that the notification takes over, so none has to be
    // released here.
    g_notification_add_button_with_target_value(notification, "Open", app_action(open_action).c_str(),
                                                g_variant_new_uint32(number));
    g_notification_add_button_with_target_value(notification, "Show in Files", app_action(show_action).c_str(),
                                                g_variant_new_uint32(number));
    g_notification_set_default_action_and_target_value(notification, app_action(show_action).c_str(),
                                                       g_variant_new_uint32(number));
    send_("download-" + std::to_string(number), notification);
}

void DownloadAnnouncements::failed(const std::string& file_name, const std::string& reason) {
    g_autoptr(GNotification) notification = g_notification_new("Download failed");
    g_notification_set_body(notification, (file_name + ": " + reason).c_str());
    g_notification_set_category(notification, "transfer.error");
    // Failures have a counter and id prefix of their own, so they use up no download numbers.
    send_("download-failed-" + std::to_string(failures_++), notification);
}

std::optional<std::string> DownloadAnnouncements::finished_file(std::uint32_t number) const {
    // After two finished downloads, 0 and 1 are known and 2 yields nullopt.
    if (number >= finished_.size()) return std::nullopt;
    return finished_[number];
}

}  // namespace kestrona::downloads
