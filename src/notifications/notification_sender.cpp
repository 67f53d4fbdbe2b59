#include "src/notifications/notification_sender.h"

#include "platform/glib/gobject_ptr.h"

namespace kestrona::notifications {

SendNotification send_as_application(GApplication* application) {
    return [application = glib::GObjectPtr<GApplication>::retain(application)](const std::string& id,
                                                                                GNotification* notification) {
        if (g_application_get_dbus_connection(application.get()) == nullptr) return;
        g_application_send_notification(application.get(), id.c_str(), notification);
    };
}

}  // namespace kestrona::notifications
