/*
 * Tells a light desktop from a dark one by two GTK settings: desktop_theme reads them on behalf of
 * theme_from, where the prefer-dark flag settles the matter at once and the theme name is searched
 * only without it.
 */
#include "bridge/commands/window/desktop_theme.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kestrona::commands {

events::Theme theme_from(bool prefer_dark, std::string_view theme_name) {
    if (prefer_dark) return events::Theme::Dark;
    std::string name(theme_name);
    // The markers are lower case, so the name is folded first and "Adwaita-Dark" matches too. The
    // unsigned char parameter keeps bytes above 127 from reaching tolower as negative values,
    // which it does not accept.
    std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string_view marker : {"-dark", "_dark", ":dark"}) {
        const std::size_t at = name.find(marker);
        if (at == std::string::npos) continue;
        // The marker must end the name or a part of it ("Adwaita-dark", "Pop-dark-slim"), so
        // that "Foo-darkish" is not taken for a dark theme.
        const std::size_t after = at + marker.size();
        if (after == name.size() || name[after] == '-' || name[after] == '_') return events::Theme::Dark;
    }
    return events::Theme::Light;
}

events::Theme desktop_theme(GtkSettings* settings) {
    if (settings == nullptr) return events::Theme::Light;
    gboolean prefer_dark = FALSE;
    g_autofree char* name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &name, nullptr);
    return theme_from(prefer_dark != FALSE, name ? name : "");
}

std::string_view theme_text(events::Theme theme) { return theme == events::Theme::Dark ? "dark" : "light"; }

}  // namespace kestrona::commands
