#include "bridge/commands/window/window_change_watch.h"

#include <algorithm>
#include <optional>

#include "bridge/commands/window/desktop_theme.h"
#include "bridge/commands/window/native_window.h"
#include "bridge/events/builtin_window_events.h"

namespace kestrona::commands {
namespace {

// One per watched window; lives until the window is destroyed.
struct Watch {
    events::ListenerRegistry& bus;
    std::string label;
    GtkSettings* settings = nullptr;  // not owned: it belongs to the display
    gulong dark_handler = 0;
    gulong theme_name_handler = 0;
    std::optional<PhysicalSize> size{};
    std::optional<PhysicalPosition> position{};
    events::Theme theme = events::Theme::Light;
};

gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    const int scale = gtk_widget_get_scale_factor(widget);
    const PhysicalSize size{static_cast<std::uint32_t>(std::max(event->width, 0) * scale),
                            static_cast<std::uint32_t>(std::max(event->height, 0) * scale)};
    const PhysicalPosition position{event->x * scale, event->y * scale};
    if (!watch->size || watch->size->width != size.width || watch->size->height != size.height) {
        watch->size = size;
        events::emit_resized(watch->bus, watch->label, size.width, size.height);
    }
    if (!watch->position || watch->position->x != position.x || watch->position->y != position.y) {
        watch->position = position;
        events::emit_moved(watch->bus, watch->label, position.x, position.y);
    }
    return FALSE;
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
    const auto* watch = static_cast<const Watch*>(data);
    events::emit_focus(watch->bus, watch->label);
    return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
    const auto* watch = static_cast<const Watch*>(data);
    events::emit_blur(watch->bus, watch->label);
    return FALSE;
}

void on_scale_factor(GObject* object, GParamSpec*, gpointer data) {
    const auto* watch = static_cast<const Watch*>(data);
    GtkWindow* window = GTK_WINDOW(object);
    const PhysicalSize size = inner_size(window);
    events::emit_scale_changed(watch->bus, watch->label, static_cast<double>(scale_factor(window)), size.width,
                               size.height);
}

void on_theme_setting(GObject*, GParamSpec*, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    const events::Theme theme = desktop_theme(watch->settings);
    if (theme == watch->theme) return;
    watch->theme = theme;
    events::emit_theme_changed(watch->bus, watch->label, theme);
}

void on_destroy(GtkWidget* widget, gpointer data) {
    auto* watch = static_cast<Watch*>(data);
    g_signal_handlers_disconnect_by_data(widget, watch);
    if (watch->settings != nullptr) {
        g_signal_handler_disconnect(watch->settings, watch->dark_handler);
        g_signal_handler_disconnect(watch->settings, watch->theme_name_handler);
    }
    events::emit_destroyed(watch->bus, watch->label);
    delete watch;
}

}  // namespace

void watch_window_events(GtkWindow* window, std::string label, events::ListenerRegistry& bus,
                         std::string_view webview_label) {
    const std::string webview = webview_label.empty() ? label : std::string(webview_label);
    auto* watch = new Watch{.bus = bus, .label = std::move(label)};
    watch->settings = gtk_widget_get_settings(GTK_WIDGET(window));
    watch->theme = desktop_theme(watch->settings);

    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), watch);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), watch);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), watch);
    g_signal_connect(window, "notify::scale-factor", G_CALLBACK(on_scale_factor), watch);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), watch);
    if (watch->settings != nullptr) {
        watch->dark_handler = g_signal_connect(watch->settings, "notify::gtk-application-prefer-dark-theme",
                                               G_CALLBACK(on_theme_setting), watch);
        watch->theme_name_handler =
            g_signal_connect(watch->settings, "notify::gtk-theme-name", G_CALLBACK(on_theme_setting), watch);
    }

    events::emit_webview_created(bus, webview);
}

}  // namespace kestrona::commands
