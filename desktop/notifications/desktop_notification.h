// A notification as the shell's features describe it to the desktop: what it says, and the
// application actions ("app.NAME") a click on it and its buttons activate.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kestrona::notifications {

struct NotificationAction {
    std::string name;                                 // "app.NAME", an action of the application
    std::variant<std::string, std::uint32_t> target;  // the action's parameter
    bool operator==(const NotificationAction&) const = default;
};

struct NotificationButton {
    std::string label;
    NotificationAction action;
    bool operator==(const NotificationButton&) const = default;
};

struct DesktopNotification {
    std::string id;  // a later notification with the same id replaces this one
    std::string title;
    std::string body;
    std::string category;  // the freedesktop category ("transfer.complete"); empty: none
    // What a click on it activates; none: the desktop activates the application itself.
    std::optional<NotificationAction> click;
    // Desktops that show the click as a button (the freedesktop service's "default" action)
    // label it so.
    std::string click_label;
    std::vector<NotificationButton> buttons;
    bool operator==(const DesktopNotification&) const = default;
};

}  // namespace kestrona::notifications
