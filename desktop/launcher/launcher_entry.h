// The shell's entry in the desktop's launcher (a dock): the unread count and the downloads'
// progress shown on its icon. Sent as the launcher-entry signal docks listen for
// (com.canonical.Unity.LauncherEntry.Update) on the application's session bus connection. The
// count and the progress have different owners (the page, the downloads); every update carries
// both, so that neither owner's update undoes the other's on a dock that reads an update whole.
#pragma once

#include "desktop/launcher/launcher.h"
#include "platform/glib/gobject_ptr.h"

#include <gio/gio.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace kestrona::launcher {

struct LauncherEntryState {
    std::optional<std::int64_t> count;  // none: no count on the icon
    std::optional<double> progress;     // none: no progress bar
    bool operator==(const LauncherEntryState&) const = default;
};

// The properties of the update (a{sv}, floating) that shows `state`: "count", "count-visible",
// "progress" and "progress-visible". A count below 1 is no count.
[[nodiscard]] GVariant* launcher_entry_properties(const LauncherEntryState& state);

class LauncherEntry final : public Launcher {
public:
    // Sends for the launcher entry of `application` (its id with ".desktop"); sends nothing when
    // the application has no id or no session bus, or is gone.
    explicit LauncherEntry(GApplication* application) : application_(application) {}

    void show_count(std::optional<std::int64_t> count) override;
    void show_progress(std::optional<double> fraction) override;

private:
    void send();

    // Weak: the entry is the application's own object data, and the features that hold it may
    // outlive the application.
    glib::WeakRef<GApplication> application_;
    LauncherEntryState state_;
    LauncherEntryState sent_;  // the docks know this, so an update that changes nothing is not sent
};

// The one launcher entry of `application`, made at the first call and kept with the application.
[[nodiscard]] std::shared_ptr<Launcher> launcher_entry_of(GApplication* application);

}  // namespace kestrona::launcher
