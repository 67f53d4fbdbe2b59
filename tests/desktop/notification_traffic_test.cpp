// A freedesktop notification of this process filed under the application: the launcher's name,
// its icon where the notification names none, and its entry, with everything else as it was.
#include "desktop/notifications/notification_traffic.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::notifications {
namespace {

// Builds a D-Bus method call from each row, passes it with this identity to file_under_application
// and compares what comes back. A null result means the call goes out unchanged; otherwise the
// result is a message to send in its place. Only a Notify on the freedesktop interface with the
// expected signature and something left to change gives such a message.
const ApplicationIdentity identity{.app_id = "app.kestrona.desktop", .name = "Kestrona"};

struct FilingRow {
    const char* what;
    const char* interface;
    const char* member;
    // Parsed with no expected type, so the text has to settle each type itself: uint32 for the id,
    // @as or @a{sv} for an empty container.
    const char* body;  // GVariant text
    // Compared as text and never parsed, so it has to follow the spelling of g_variant_print: byte
    // 1 in a body comes back as byte 0x01.
    const char* filed;  // the body sent instead; nullptr: the call goes as it is
};

// The first field is replaced whatever it held, the third only when it is empty, and desktop-entry
// is added behind the other hints only when the call has none.
const FilingRow filing_rows[] = {
    {"the engine's notification for a service worker", "org.freedesktop.Notifications", "Notify",
     "('app.kestrona.desktop', uint32 0, '', 'New message', 'Ana: lunch?', ['default', 'Activate'], "
     "@a{sv} {}, -1)",
     "('Kestrona', uint32 0, 'app.kestrona.desktop', 'New message', 'Ana: lunch?', ['default', 'Activate'], "
     "{'desktop-entry': <'app.kestrona.desktop'>}, -1)"},
    {"a replacement keeps its id, its own icon and its hints", "org.freedesktop.Notifications", "Notify",
     "('', uint32 12, 'mail-unread', 'Two', '', @as [], {'image-path': <'/tmp/a.png'>, 'urgency': <byte 1>}, 5000)",
     "('Kestrona', uint32 12, 'mail-unread', 'Two', '', @as [], {'image-path': <'/tmp/a.png'>, 'urgency': <byte 0x01>, "
     "'desktop-entry': <'app.kestrona.desktop'>}, 5000)"},
    {"an entry of its own is kept", "org.freedesktop.Notifications", "Notify",
     "('x', uint32 0, 'icon', 'T', 'B', @as [], {'desktop-entry': <'other'>}, -1)",
     "('Kestrona', uint32 0, 'icon', 'T', 'B', @as [], {'desktop-entry': <'other'>}, -1)"},
    {"already filed under the application", "org.freedesktop.Notifications", "Notify",
     "('Kestrona', uint32 0, 'app.kestrona.desktop', 'T', 'B', @as [], {'desktop-entry': <'app.kestrona.desktop'>}, -1)",
     nullptr},
    {"another call of the service", "org.freedesktop.Notifications", "CloseNotification", "(uint32 4,)", nullptr},
    {"a Notify of another interface", "org.example.Notifications", "Notify",
     "('x', uint32 0, '', 'T', 'B', @as [], @a{sv} {}, -1)", nullptr},
    {"a Notify of another signature", "org.freedesktop.Notifications", "Notify", "('x', 'T')", nullptr},
};

TEST(NotificationTraffic, FilesFreedesktopNotificationsUnderTheApplication) {
    for (const auto& row : filing_rows) {
        g_autoptr(GDBusMessage) call = g_dbus_message_new_method_call(
            "org.freedesktop.Notifications", "/org/freedesktop/Notifications", row.interface, row.member);
        g_autoptr(GError) error = nullptr;
        g_autoptr(GVariant) body = g_variant_parse(nullptr, row.body, nullptr, nullptr, &error);
        ASSERT_NE(body, nullptr) << row.what << ": " << error->message;
        g_dbus_message_set_body(call, body);
        g_autoptr(GDBusMessage) filed = file_under_application(call, identity);
        // The checks further down read the returned message, so a row that expects none has to end
        // here.
        if (row.filed == nullptr) {
            EXPECT_EQ(filed, nullptr) << row.what;
            continue;
        }
        ASSERT_NE(filed, nullptr) << row.what;
        g_autofree gchar* printed = g_variant_print(g_dbus_message_get_body(filed), TRUE);
        EXPECT_EQ(std::string(printed), row.filed) << row.what;
        // A D-Bus reply refers to its call by serial, so the message sent instead has to carry the
        // serial of the call it replaces.
        EXPECT_EQ(g_dbus_message_get_serial(filed), g_dbus_message_get_serial(call)) << row.what;
    }
}

}  // namespace
}  // namespace kestrona::notifications
