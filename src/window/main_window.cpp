#include "src/window/main_window.h"

#include "bridge/commands/window/window_change_watch.h"
#include "bridge/events/event_trace.h"
#include "desktop/opener/open.h"
#include "platform/url/url.h"
#include "src/config.h"
#include "src/downloads/download_saving.h"
#include "src/shell/addresses.h"
#include "src/window/badge/app_badge.h"
#include "src/window/context_menu/app_context_menu.h"
#include "src/window/crash/crash_recovery.h"
#include "src/window/load_failure/answer_bound_setting.h"
#include "src/window/load_failure/load_failure_controller.h"
#include "src/window/navigation_policy.h"
#include "src/window/navigation_queue.h"
#include "src/window/new_windows/new_window_requests.h"
#include "src/window/notifications/notification_permission.h"
#include "src/window/notifications/notification_permission_file.h"
#include "src/window/notifications/page_notifications.h"
#include "src/window/placement/initial_placement.h"
#include "src/window/placement/window_state_file.h"
#include "src/window/placement/window_state_keeper.h"
#include "src/window/print/page_printing.h"
#include "src/window/print/print_settings_file.h"
#include "src/window/resize_edge.h"
#include "src/window/spelling/spell_checking.h"
#include "src/window/web_view_factory.h"
#include "src/window/website_data.h"
#include "src/window/window_background.h"
#include "src/window/zoom/zoom_keys.h"
#include "src/window/zoom/zoom_ladder.h"

#include <optional>

namespace kestrona::window {
namespace {

// Requests for a new window are answered apart (new_windows/new_window_requests.h).
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;

    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const auto target = navigation_target(uri);
    if (!target) {
        webkit_policy_decision_ignore(decision);  // an address the policy cannot judge does not load
        return TRUE;
    }
    switch (judge_navigation(*target, config::app_host)) {
        case NavigationVerdict::stay:
            webkit_policy_decision_use(decision);
            break;
        case NavigationVerdict::open_in_browser:
            // Whatever happens to the browser, the navigation stays refused and nobody is told.
            opener::open_in_background(target->href());
            webkit_policy_decision_ignore(decision);
            break;
        case NavigationVerdict::refuse:
            webkit_policy_decision_ignore(decision);
            break;
    }
    return TRUE;
}

// Without a frame the window manager offers no border to grab, so presses near the window's edge
// start a resize here, before the page sees them.
gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer) {
    if (event->button != GDK_BUTTON_PRIMARY || event->type != GDK_BUTTON_PRESS) return FALSE;
    GtkWindow* window = GTK_WINDOW(gtk_widget_get_toplevel(widget));
    if (gtk_window_get_decorated(window) || !gtk_window_get_resizable(window) || gtk_window_is_maximized(window)) {
        return FALSE;
    }
    int window_x = 0, window_y = 0, width = 0, height = 0;
    gtk_window_get_position(window, &window_x, &window_y);
    gtk_window_get_size(window, &width, &height);
    const auto edge = resize_edge_at(event->x_root - window_x, event->y_root - window_y, width, height,
                                     gtk_widget_get_scale_factor(widget));
    if (!edge) return FALSE;
    gtk_window_begin_resize_drag(window, *edge, static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                                 static_cast<gint>(event->y_root), event->time);
    return TRUE;
}

gboolean on_touch(GtkWidget* widget, GdkEventTouch* event, gpointer) {
    if (event->type != GDK_TOUCH_BEGIN) return FALSE;
    GdkEventButton press{};
    press.type = GDK_BUTTON_PRESS;
    press.button = GDK_BUTTON_PRIMARY;
    press.x_root = event->x_root;
    press.y_root = event->y_root;
    press.time = event->time;
    return on_button_press(widget, &press, nullptr);
}

}  // namespace

std::expected<void, std::string> create_main_window(shell::App& app) {
    const auto start = url::parse(shell::start_address_text(config::app_host));
    if (!start) return std::unexpected(start.error().message);

    GtkWidget* window = gtk_application_window_new(app.gtk_application());
    if (!window) return std::unexpected("the main window could not be created");
    gtk_window_set_title(GTK_WINDOW(window), "Kestrona");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    // Read once, before anything is shown; without a state folder the window is not remembered.
    const auto state_path = placement::user_window_state_path();
    const placement::WindowState saved = state_path ? placement::read_window_state(*state_path) : placement::WindowState{};
    place_initially(GTK_WINDOW(window), saved);

    auto& bridge = app.web_view_bridge();
    g_autoptr(WebKitUserContentManager) content = bridge.new_content_manager(main_window_label, main_window_label);
    const auto permission_file = state_path ? std::optional(notifications::permission_path_beside(*state_path))
                                            : std::nullopt;
    // Before the view exists, so that the engine knows the remembered grant when it starts the
    // page's process.
    notifications::restore_notification_permission(shell_web_context(), config::app_host, permission_file);
    WebKitWebView* webview = create_web_view(content);
    notifications::answer_notification_requests(webview, config::app_host, permission_file);
    notifications::show_page_notifications(app.gtk_application(), GTK_WINDOW(window), webview);
    badge::show_unread_count(webview, G_APPLICATION(app.gtk_application()), config::app_host);
    spelling::check_spelling(webkit_web_view_get_context(webview));
    downloads::save_downloads_for_application(webkit_web_view_get_context(webview),
                                              G_APPLICATION(app.gtk_application()));
    bridge.attach(webview, main_window_label, main_window_label, *start);
    use_product_background(GTK_WINDOW(window), webview);
    g_signal_connect(webview, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
    answer_new_window_requests(webview, config::app_host);
    g_signal_connect(webview, "button-press-event", G_CALLBACK(on_button_press), nullptr);
    g_signal_connect(webview, "touch-event", G_CALLBACK(on_touch), nullptr);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webview));
    webkit_web_view_set_zoom_level(webview, saved.zoom.value_or(zoom::default_zoom));
    zoom::watch_zoom_keys(webview);
    print::enable_printing(webview, GTK_WINDOW(window),
                           state_path ? std::optional(print::print_settings_path_beside(*state_path)) : std::nullopt);
    context_menu::shape_context_menus(webview, config::app_host);
    if (state_path) placement::keep_window_state(GTK_WINDOW(window), webview, *state_path, saved);

    app.window_directory().add(main_window_label, GTK_WINDOW(window), main_window_label, GTK_WIDGET(webview));
    // The window manager's close button and the page's "close" take the same path.
    app.close_requests().watch(GTK_WINDOW(window), main_window_label);
    events::trace_window_events_when_asked(app.events());
    commands::watch_window_events(GTK_WINDOW(window), main_window_label, app.events(), main_window_label);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(GTK_WIDGET(webview));
    crash::recover_from_web_process_crashes(webview);
    hold_navigations_until_first_commit(webview);
    load_failure::recover_from_load_failures(
        webview, std::string(config::app_host), start->href(),
        {.answer_bound = load_failure::answer_bound_setting(g_getenv(load_failure::answer_bound_variable)),
         .clock = &load_failure::main_loop_clock()});
    webkit_web_view_load_uri(webview, start->href().c_str());
    return {};
}

}  // namespace kestrona::window
