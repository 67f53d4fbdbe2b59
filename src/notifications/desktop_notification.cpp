/*
 * Sends and withdraws notifications through GApplication, which needs both an application id and a
 * session bus connection. show_on_desktop tests the two separately to give each its own error,
 * while withdraw_from_desktop quietly does nothing if either is absent. The notification id links
 * sending, withdrawing and the click.
 */
#include "src/notifications/desktop_notification.h"

namespace kestrona::notifications {

bool desktop_reachable(GApplication* application) {
    return g_application_get_application_id(application) != nullptr &&
           g_application_get_dbus_connection(application) != nullptr;
}

std::expected<void, std::string> show_on_desktop(GApplication* application, const DesktopNotification& notification) {
    if (g_application_get_application_id(application) == nullptr) {
        return std::unexpected("the application has no id the desktop could file its notifications under");
    }
    if (g_application_get_dbus_connection(application) == nullptr) {
        return std::unexpected("there is no session bus to reach the desktop's notifications");
    }
    g_autoptr(GNotification) sent = g_notification_new(notification.title.c_str());
    if (!notification.body.empty()) g_notification_set_body(sent, notification.body.c_str());
    // The "s" declares a string target, so a click activates the action with this notification's
    // id as its parameter.
    g_notification_set_default_action_and_target(sent, notification.click_action.c_str(), "s",
                                                 notification.id.c_str());
    g_application_send_notification(application, notification.id.c_str(), sent);
    return {};
}

void withdraw_from_desktop(GApplication* application, std::string_view id) {
    if (!desktop_reachable(application)) return;
    // A string_view need not end in a null character, so the id is copied before it goes to the C
    // function.
    g_application_withdraw_notification(application, std::string(id).c_str());
}

}  // namespace kestrona::notifications
