/*
 * Turns the fractions of the running downloads into one D-Bus signal for the launcher. update and
 * remove change the map and leave the rest to send, which recomputes the mean and goes on only
 * when the whole percent, or whether there is a download at all, has changed. Keys serve as
 * identities and are not dereferenced.
 */
#include "src/downloads/launcher_progress.h"

#include <algorithm>
#include <cmath>

namespace kestrona::downloads {

std::optional<double> combined_progress(const std::map<const void*, double>& fractions) {
    if (fractions.empty()) return std::nullopt;
    double sum = 0;
    // Each download weighs the same whatever its size: 0.5 and 1.0 give 0.75, and removing the
    // finished one takes the mean back to 0.5.
    for (const auto& [key, fraction] : fractions) sum += std::clamp(fraction, 0.0, 1.0);
    return sum / static_cast<double>(fractions.size());
}

LauncherProgress::LauncherProgress(GApplication* application)
    : application_(glib::GObjectPtr<GApplication>::retain(application)) {}

void LauncherProgress::update(const void* key, double fraction) {
    fractions_[key] = fraction;
    send();
}

void LauncherProgress::remove(const void* key) {
    if (fractions_.erase(key) != 0) send();
}

void LauncherProgress::send() {
    const auto progress = combined_progress(fractions_);
    // Rounding down turns 0.999 into 99, so the bar does not count as full early.
    const std::optional<int> percent =
        progress ? std::optional(static_cast<int>(std::floor(*progress * 100))) : std::nullopt;
    if (percent == shown_percent_) return;
    shown_percent_ = percent;

    GDBusConnection* bus = g_application_get_dbus_connection(application_.get());
    const char* id = g_application_get_application_id(application_.get());
    if (bus == nullptr || id == nullptr) return;
    const std::string entry = std::string("application://") + id + ".desktop";
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    // The unrounded mean is sent; with no download left it is 0, and progress-visible is false.
    g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(progress.value_or(0.0)));
    g_variant_builder_add(&properties, "{sv}", "progress-visible", g_variant_new_boolean(progress.has_value()));
    g_autoptr(GError) error = nullptr;
    if (!g_dbus_connection_emit_signal(bus, nullptr, g_application_get_dbus_object_path(application_.get()),
                                       "com.canonical.Unity.LauncherEntry", "Update",
                                       g_variant_new("(sa{sv})", entry.c_str(), &properties), &error)) {
        g_debug("could not show the download progress on the launcher: %s", error->message);
    }
}

}  // namespace kestrona::downloads
