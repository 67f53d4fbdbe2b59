// How far the downloads in progress are, on the shell's entry in the desktop's launcher (a dock
// shows it as a bar on the icon): one combined fraction, shown while any download runs and hidden
// when the last one ends, beside whatever count the entry shows (desktop/launcher/launcher_entry.h).
#pragma once

#include "desktop/launcher/launcher.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrona::downloads {

// The fraction done of all downloads together: the mean of their fractions, none when there is
// no download.
[[nodiscard]] std::optional<double> combined_progress(const std::map<const void*, double>& fractions);

class LauncherProgress {
public:
    explicit LauncherProgress(std::shared_ptr<launcher::Launcher> launcher);

    // The download `key` is `fraction` (0 to 1) done.
    void update(const void* key, double fraction);
    // The download `key` ended, whichever way.
    void remove(const void* key);

private:
    void send();

    std::shared_ptr<launcher::Launcher> launcher_;
    std::map<const void*, double> fractions_;
    // What the launcher was last told, so that a burst of received data sends one signal per
    // percent.
    std::optional<int> shown_percent_;
};

}  // namespace kestrona::downloads
