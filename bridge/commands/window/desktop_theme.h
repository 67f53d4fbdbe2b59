// Whether the desktop shows a light or a dark theme, as GTK's settings tell.
#pragma once

#include <gtk/gtk.h>

#include <string_view>

#include "bridge/events/builtin_window_events.h"

namespace kestrona::commands {

// Dark when the desktop asks applications for their dark variant, or when the theme's name
// names a dark variant ("Adwaita-dark", "Yaru_dark", "Adwaita:dark"); light otherwise.
[[nodiscard]] events::Theme theme_from(bool prefer_dark, std::string_view theme_name);

// UI thread.
[[nodiscard]] events::Theme desktop_theme(GtkSettings* settings);

// "light" or "dark".
[[nodiscard]] std::string_view theme_text(events::Theme theme);

}  // namespace kestrona::commands
