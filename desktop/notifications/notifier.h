// How a feature of the shell puts notifications on the desktop. The features receive a Notifier
// (the desktop's is application_notifier.h), so that their tests can use a recording one.
#pragma once

#include "desktop/notifications/desktop_notification.h"

#include <expected>
#include <functional>
#include <string>

namespace kestrona::notifications {

// Told that a notification the notifier had taken could not be shown after all (the desktop
// refused it and no other service took it).
using LostHandler = std::function<void()>;

class Notifier {
public:
    virtual ~Notifier() = default;

    // Whether a notification could reach a desktop now: a session bus, an application id the
    // desktop can file it under, and a notification service that runs or can be started.
    [[nodiscard]] virtual bool service_there() const = 0;

    // Shows the notification, or replaces the one shown under its id. An error, and nothing
    // shown, when no desktop can be reached. `lost` runs at most once, on the caller's thread,
    // when the desktop turns the notification down later; withdrawing it first ends that.
    [[nodiscard]] virtual std::expected<void, std::string> show(const DesktopNotification& notification,
                                                                LostHandler lost = {}) = 0;

    // Takes the notification of that id off the desktop; nothing when there is none.
    virtual void withdraw(const std::string& id) = 0;
};

}  // namespace kestrona::notifications
