// Recording stand-ins of the desktop's notifier and launcher entry, for the features that
// receive them: what was shown, replaced and withdrawn, and a notifier that can turn a
// notification down, at once or later as a refusing desktop does.
#pragma once

#include "desktop/launcher/launcher.h"
#include "desktop/notifications/notifier.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrona::testsupport {

class RecordingNotifier final : public notifications::Notifier {
public:
    [[nodiscard]] bool service_there() const override { return !refusal; }

    std::expected<void, std::string> show(const notifications::DesktopNotification& notification,
                                          notifications::LostHandler lost) override {
        if (refusal) return std::unexpected(*refusal);
        shown.push_back(notification);
        on_desktop.insert_or_assign(notification.id, std::move(lost));
        return {};
    }

    void withdraw(const std::string& id) override {
        withdrawn.push_back(id);
        on_desktop.erase(id);
    }

    // The desktop turns the notification of that id down after it was shown; false when it is
    // not on the desktop.
    bool lose(const std::string& id) {
        const auto found = on_desktop.find(id);
        if (found == on_desktop.end()) return false;
        const auto lost = std::move(found->second);
        on_desktop.erase(found);
        if (lost) lost();
        return true;
    }

    std::optional<std::string> refusal;  // set: there is no service, and show() fails with this
    std::vector<notifications::DesktopNotification> shown;
    std::vector<std::string> withdrawn;
    std::map<std::string, notifications::LostHandler> on_desktop;
};

class RecordingLauncher final : public launcher::Launcher {
public:
    void show_count(std::optional<std::int64_t> count) override { counts.push_back(count); }
    void show_progress(std::optional<double> fraction) override { progress.push_back(fraction); }

    std::vector<std::optional<std::int64_t>> counts;
    std::vector<std::optional<double>> progress;
};

}  // namespace kestrona::testsupport
