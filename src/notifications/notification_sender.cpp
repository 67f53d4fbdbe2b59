/*
 * Wraps an application in a callback that sends ready-made notifications under a given id.
 */
#include "src/notifications/notification_sender.h"

#include "platform/glib/gobject_ptr.h"
#include "src/notifications/desktop_notification.h"

namespace kestrona::notifications {

SendNotification send_as_application(GApplication* application) {
    return [application = glib::GObjectPtr<GApplication>::retain(application)](const std::string& id,
                                                                                GNotification* notification) {
        // Reachability is tested at each send rather than when the callback is made, and an
        // unreachable desktop drops the notification without an error.
        if (!desktop_reachable(application.get())) return;
        g_application_send_notification(application.get(), id.c_str(), notification);
    };
}

}  // namespace kestrona::notifications
