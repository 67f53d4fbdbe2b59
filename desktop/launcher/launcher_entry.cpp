/*
 * Keeps the wanted count and progress and emits both in one D-Bus signal when they differ from the
 * state last recorded as sent. Each setter stores its own half and calls send, which compares the
 * whole state. Callers of launcher_entry_of for one application share one entry and so update the
 * same state. Nothing here locks that state, so calls must not overlap.
 */
#include "desktop/launcher/launcher_entry.h"

#include <algorithm>
#include <string>

namespace kestrona::launcher {
namespace {

constexpr const char* entry_key = "kestrona-launcher-entry";

}  // namespace

GVariant* launcher_entry_properties(const LauncherEntryState& state) {
    const bool counted = state.count.has_value() && *state.count > 0;
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(counted ? *state.count : 0));
    g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(counted));
    g_variant_builder_add(&properties, "{sv}", "progress",
                          g_variant_new_double(std::clamp(state.progress.value_or(0.0), 0.0, 1.0)));
    g_variant_builder_add(&properties, "{sv}", "progress-visible", g_variant_new_boolean(state.progress.has_value()));
    return g_variant_builder_end(&properties);
}

void LauncherEntry::show_count(std::optional<std::int64_t> count) {
    // Folding these counts into none lets send see a change from 0 to -3 as no change.
    if (count && *count <= 0) count.reset();
    state_.count = count;
    send();
}

void LauncherEntry::show_progress(std::optional<double> fraction) {
    state_.progress = fraction;
    send();
}

void LauncherEntry::send() {
    if (state_ == sent_) return;
    const auto held = application_.get();
    GApplication* application = held.get();
    if (application == nullptr) return;
    GDBusConnection* bus = g_application_get_dbus_connection(application);
    const char* id = g_application_get_application_id(application);
    if (bus == nullptr || id == nullptr) return;
    // Recorded only once a bus and an id exist, so an update that came too early still counts as
    // unsent and the next setter call sends it, even with the same value.
    sent_ = state_;
    const std::string entry = std::string("application://") + id + ".desktop";
    g_autoptr(GError) error = nullptr;
    if (!g_dbus_connection_emit_signal(
            bus, nullptr, g_application_get_dbus_object_path(application), "com.canonical.Unity.LauncherEntry",
            "Update", g_variant_new("(s@a{sv})", entry.c_str(), launcher_entry_properties(state_)), &error)) {
        g_debug("could not update the launcher entry: %s", error->message);
    }
}

std::shared_ptr<Launcher> launcher_entry_of(GApplication* application) {
    using Shared = std::shared_ptr<Launcher>;
    auto* entry = static_cast<Shared*>(g_object_get_data(G_OBJECT(application), entry_key));
    if (entry == nullptr) {
        // The object data owns this heap-allocated shared pointer, and its destroy function drops
        // only that reference; features holding copies keep the entry alive.
        entry = new Shared(std::make_shared<LauncherEntry>(application));
        g_object_set_data_full(
            G_OBJECT(application), entry_key, entry, +[](gpointer data) { delete static_cast<Shared*>(data); });
    }
    return *entry;
}

}  // namespace kestrona::launcher
