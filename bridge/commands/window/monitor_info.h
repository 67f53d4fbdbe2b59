// Monitors as pages see them: {name, size, position, workArea: {position, size}, scaleFactor},
// every length in physical pixels (GDK's logical pixels times the monitor's scale).
#pragma once

#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

namespace kestrona::commands {

// UI thread, for every function here.
[[nodiscard]] nlohmann::json monitor_json(GdkMonitor* monitor);
// null when there is none.
[[nodiscard]] nlohmann::json current_monitor_json(GtkWindow* window);
[[nodiscard]] nlohmann::json primary_monitor_json(GdkDisplay* display);
[[nodiscard]] nlohmann::json available_monitors_json(GdkDisplay* display);
// The monitor whose physical area holds the physical point, or null.
[[nodiscard]] nlohmann::json monitor_from_point_json(GdkDisplay* display, double x, double y);

}  // namespace kestrona::commands
