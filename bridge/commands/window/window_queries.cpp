/*
 * Answers a page's questions about one window with JSON read from GTK and GDK. A name is first
 * checked against the table, then tried as a yes/no question, and then matched against the
 * remaining names one by one. An empty outer result means the name is not a query, while a query
 * that fails still yields a result holding an error text. Only monitor_from_point reads the
 * request body.
 */
#include "bridge/commands/window/window_queries.h"

#include <algorithm>
#include <iterator>

#include "bridge/commands/support/number_args.h"
#include "bridge/commands/window/desktop_theme.h"
#include "bridge/commands/window/monitor_info.h"
#include "bridge/commands/window/native_window.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;

// The gate for everything below: a name missing here is turned away before any branch sees it. A
// name listed here without a branch would fall through to the last return and get the scene
// identifier error, so the table and the branches must change together.
constexpr std::string_view kQueries[] = {
    "is_maximized",    "is_minimized",     "is_fullscreen",      "is_focused",      "is_decorated",
    "is_resizable",    "is_maximizable",   "is_minimizable",     "is_closable",     "is_visible",
    "is_enabled",      "is_always_on_top", "title",              "theme",           "scale_factor",
    "inner_position",  "outer_position",   "inner_size",         "outer_size",      "current_monitor",
    "primary_monitor", "available_monitors", "monitor_from_point", "cursor_position", "activity_name",
    "scene_identifier",
};

// Several state bits can be set at once, so the flag is masked out rather than compared: iconified
// (2) plus maximized (4) gives 6, and 6 & 2 is non-zero.
bool has_state(GtkWindow* window, GdkWindowState flag) { return (window_state(window) & flag) != 0; }

// Empty means the command is not a yes/no question, which differs from an answer of false.
std::optional<bool> flag_query(std::string_view command, GtkWindow* window) {
    GtkWidget* widget = GTK_WIDGET(window);
    if (command == "is_maximized") return is_maximized(window);
    if (command == "is_minimized") return has_state(window, GDK_WINDOW_STATE_ICONIFIED);
    if (command == "is_fullscreen") return has_state(window, GDK_WINDOW_STATE_FULLSCREEN);
    if (command == "is_focused") return gtk_window_is_active(window) != FALSE;
    if (command == "is_decorated") return gtk_window_get_decorated(window) != FALSE;
    // GTK offers maximising exactly to resizable windows.
    if (command == "is_resizable" || command == "is_maximizable") return gtk_window_get_resizable(window) != FALSE;
    // A normal top-level window can always be iconified through the window manager.
    if (command == "is_minimizable") return gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_NORMAL;
    if (command == "is_closable") return gtk_window_get_deletable(window) != FALSE;
    // This is the widget's own shown flag, so a minimized window still counts as visible.
    if (command == "is_visible") return gtk_widget_get_visible(widget) != FALSE;
    if (command == "is_enabled") return gtk_widget_get_sensitive(widget) != FALSE;
    if (command == "is_always_on_top") return has_state(window, GDK_WINDOW_STATE_ABOVE);
    return std::nullopt;
}

// The window only supplies the display to search. x is decoded before y, so when both are bad the
// page hears about x.
CommandResult monitor_from_point(GtkWindow* window, const transport::RequestBody& body) {
    constexpr std::string_view kCommand = "monitor_from_point";
    auto x = f64_arg(body, kCommand, "x");
    if (!x) return std::unexpected(std::move(x.error()));
    auto y = f64_arg(body, kCommand, "y");
    if (!y) return std::unexpected(std::move(y.error()));
    return monitor_from_point_json(gtk_widget_get_display(GTK_WIDGET(window)), *x, *y);
}

}  // namespace

bool is_window_query(std::string_view command) { return std::ranges::find(kQueries, command) != std::end(kQueries); }

std::optional<CommandResult> answer_window_query(std::string_view command, GtkWindow* window,
                                                 const transport::RequestBody& body) {
    if (!is_window_query(command)) return std::nullopt;
    // The condition tests whether there is an answer, not what it is: an unfocused window gives an
    // engaged false, which is returned as JSON false.
    if (const auto flag = flag_query(command, window)) return json(*flag);

    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (command == "title") {
        // GTK returns null when no title was set, and JSON text cannot be built from a null
        // pointer.
        const char* title = gtk_window_get_title(window);
        return json(title ? title : "");
    }
    if (command == "theme") {
        return json(theme_text(desktop_theme(gtk_widget_get_settings(GTK_WIDGET(window)))));
    }
    // The cast stores a floating-point JSON number, so a scale of 2 is written as 2.0.
    if (command == "scale_factor") return json(static_cast<double>(scale_factor(window)));
    if (command == "inner_position") return to_json(inner_position(window));
    if (command == "outer_position") return to_json(outer_position(window));
    if (command == "inner_size") return to_json(inner_size(window));
    if (command == "outer_size") return to_json(outer_size(window));
    if (command == "current_monitor") return current_monitor_json(window);
    if (command == "primary_monitor") return primary_monitor_json(display);
    if (command == "available_monitors") return available_monitors_json(display);
    if (command == "monitor_from_point") return monitor_from_point(window, body);
    if (command == "cursor_position") {
        const auto position = cursor_position(window);
        // A missing position is reported as an error, not as null.
        if (!position) return std::unexpected(std::string("the display has no pointer"));
        return to_json(*position);
    }
    if (command == "activity_name") return std::unexpected(std::string("desktop windows have no activity name"));
    // Reached by whatever name the branches above left over, which with the present table is
    // scene_identifier alone.
    return std::unexpected(std::string("desktop windows have no scene identifier"));
}

}  // namespace kestrona::commands
