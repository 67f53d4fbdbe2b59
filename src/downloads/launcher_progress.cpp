/*
 * Keeps the latest fraction of each running download and passes their mean to the launcher only
 * when its whole percentage changes, a check made in send after a change to the map.
 */
#include "src/downloads/launcher_progress.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrona::downloads {

std::optional<double> combined_progress(const std::map<const void*, double>& fractions) {
    if (fractions.empty()) return std::nullopt;
    double sum = 0;
    for (const auto& [key, fraction] : fractions) sum += std::clamp(fraction, 0.0, 1.0);
    return sum / static_cast<double>(fractions.size());
}

LauncherProgress::LauncherProgress(std::shared_ptr<launcher::Launcher> launcher) : launcher_(std::move(launcher)) {}

void LauncherProgress::update(const void* key, double fraction) {
    fractions_[key] = fraction;
    send();
}

void LauncherProgress::remove(const void* key) {
    if (fractions_.erase(key) != 0) send();
}

void LauncherProgress::send() {
    const auto progress = combined_progress(fractions_);
    const std::optional<int> percent =
        progress ? std::optional(static_cast<int>(std::floor(*progress * 100))) : std::nullopt;
    // Means of 0.421 and 0.428 both give 42, so the second is not sent. Removing the last download
    // gives no percentage, which differs from any number shown.
    if (percent == shown_percent_) return;
    shown_percent_ = percent;

    launcher_->show_progress(progress);
}

}  // namespace kestrona::downloads
