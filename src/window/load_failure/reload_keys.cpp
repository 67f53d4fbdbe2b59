#include "src/window/load_failure/reload_keys.h"

#include "src/window/load_failure/load_failure_controller.h"

namespace kestrona::window::load_failure {
namespace {

gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer) {
    const auto kind = reload_key(event->keyval, static_cast<GdkModifierType>(event->state));
    if (!kind) return FALSE;
    reload(WEBKIT_WEB_VIEW(widget), *kind == ReloadKind::bypass_cache);
    return TRUE;
}

}  // namespace

std::optional<ReloadKind> reload_key(guint keyval, GdkModifierType state) {
    // Lock keys and the like do not change what the keys mean.
    const auto modifiers = state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK);
    const bool shift = (modifiers & GDK_SHIFT_MASK) != 0;
    const auto without_shift = modifiers & ~GDK_SHIFT_MASK;
    switch (keyval) {
        case GDK_KEY_F5:
            if (without_shift == 0) return shift ? ReloadKind::bypass_cache : ReloadKind::reload;
            if (without_shift == GDK_CONTROL_MASK) return ReloadKind::bypass_cache;
            return std::nullopt;
        case GDK_KEY_r:
        case GDK_KEY_R:
            if (without_shift == GDK_CONTROL_MASK) return shift ? ReloadKind::bypass_cache : ReloadKind::reload;
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

void watch_reload_keys(WebKitWebView* webview) {
    // Connected to the view, whose own handler runs after this one: the page never sees the keys.
    g_signal_connect(webview, "key-press-event", G_CALLBACK(on_key_press), nullptr);
}

}  // namespace kestrona::window::load_failure
