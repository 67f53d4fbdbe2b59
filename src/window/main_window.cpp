/*
 * Builds the application's main window around a single web view and starts its first load. The
 * start address is parsed first and the window made next; these two steps are the only ones that
 * return an error. The saved state then sets the placement and the zoom, the web context is
 * prepared, and the view is created from it and given its features one by one. Handlers that must
 * see the first load are connected before that load is requested at the very end. The notifier,
 * the launcher entry and the state path are shared by several features.
 */
#include "src/window/main_window.h"

#include "bridge/commands/window/window_change_watch.h"
#include "bridge/events/event_trace.h"
#include "desktop/launcher/launcher_entry.h"
#include "desktop/notifications/application_notifier.h"
#include "platform/glib/gobject_ptr.h"
#include "platform/url/url.h"
#include "src/config.h"
#include "src/downloads/download_saving.h"
#include "src/instance/window_raise.h"
#include "src/shell/addresses.h"
#include "src/web_context/web_view_factory.h"
#include "src/web_context/website_data.h"
#include "src/window/badge/app_badge.h"
#include "src/window/context_menu/app_context_menu.h"
#include "src/window/crash/crash_recovery.h"
#include "src/window/load_failure/answer_bound_setting.h"
#include "src/window/load_failure/load_failure_controller.h"
#include "src/window/navigation/navigation_decisions.h"
#include "src/window/navigation/navigation_queue.h"
#include "src/window/new_windows/new_window_requests.h"
#include "src/window/notifications/notification_permission.h"
#include "src/window/notifications/notification_permission_file.h"
#include "src/window/notifications/page_notifications.h"
#include "src/window/placement/initial_placement.h"
#include "src/window/placement/window_state_file.h"
#include "src/window/placement/window_state_keeper.h"
#include "src/window/print/page_printing.h"
#include "src/window/print/print_settings_file.h"
#include "src/window/resize/edge_resize.h"
#include "src/window/spelling/spell_checking.h"
#include "src/window/window_background.h"
#include "src/window/zoom/zoom_keys.h"
#include "src/window/zoom/zoom_ladder.h"

#include <memory>
#include <optional>

namespace kestrona::window {
namespace {

// The window as the desktop's notifications reach it: they may outlive it (a download's
// announcement), so they hold it weakly.
std::function<void()> raise_for_desktop_click(GtkWindow* window) {
    // A std::function must be copyable, so the weak reference sits behind a shared pointer and all
    // copies of the callback use the same one.
    return [weak = std::make_shared<glib::WeakRef<GtkWindow>>(window)] {
        // A click that arrives after the window is gone finds no object here and does nothing.
        if (const auto alive = weak->get()) instance::raise_window_for_desktop_click(alive.get());
    };
}

}  // namespace

std::expected<void, std::string> create_main_window(const WindowServices& services) {
    // Parsed before any widget exists, so a bad address returns with nothing to take down.
    const auto start = url::parse(shell::start_address_text(config::app_host));
    if (!start) return std::unexpected(start.error().message);

    GtkWidget* window = gtk_application_window_new(services.application);
    if (!window) return std::unexpected("the main window could not be created");
    gtk_window_set_title(GTK_WINDOW(window), "Kestrona");
    // Without decorations the window manager draws no frame to drag, which is why
    // resize_from_window_edges is installed on the view further down.
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_resizable(GTK_WINDOW(window), TRUE);
    // Read once, before anything is shown; without a state folder the window is not remembered.
    const auto state_path = placement::user_window_state_path();
    // Without a path this is a default WindowState, so the code below needs no second case. The
    // same value goes to the placement, the zoom and the state keeper.
    const placement::WindowState saved = state_path ? placement::read_window_state(*state_path) : placement::WindowState{};
    place_initially(GTK_WINDOW(window), saved);
    auto* application = G_APPLICATION(services.application);
    // Downloads and page notifications share this notifier. The title is read from the window, so
    // it has to be set before this point.
    const auto notifier = kestrona::notifications::application_notifier(
        application,
        {.name = gtk_window_get_title(GTK_WINDOW(window)), .other_click = raise_for_desktop_click(GTK_WINDOW(window))});
    const auto launcher = launcher::launcher_entry_of(application);

    // The web context and its permissions, before the view exists: the engine reads the
    // remembered grant when it starts the page's process.
    const auto permission_file = state_path ? std::optional(notifications::permission_path_beside(*state_path))
                                            : std::nullopt;
    notifications::restore_notification_permission(web_context::shell_web_context(), config::app_host, permission_file);
    // The local reference is dropped when the function returns, on whichever path.
    g_autoptr(WebKitUserContentManager) content =
        services.bridge.new_content_manager(main_window_label, main_window_label);
    WebKitWebView* webview = web_context::create_web_view(content);
    WebKitWebContext* context = webkit_web_view_get_context(webview);
    downloads::save_downloads_for_application(context, application, notifier, launcher);

    // The view's features; the page scripts (the bridge's, the badge's) before the first load.
    notifications::answer_notification_requests(webview, config::app_host, permission_file);
    notifications::show_page_notifications(
        webview, {.notifier = notifier,
                  .actions = G_ACTION_MAP(application),
                  .raise_window = [window = GTK_WINDOW(window)] { instance::raise_window_for_desktop_click(window); }});
    badge::show_unread_count(webview, launcher, config::app_host);
    spelling::check_spelling_when_typing_starts(webview);
    services.bridge.attach(webview, main_window_label, main_window_label, *start);
    use_product_background(GTK_WINDOW(window), webview);
    // This call and the next both connect to "decide-policy". The navigation handler returns FALSE
    // for every decision that is not a navigation action, so a new-window decision travels on to
    // the second handler.
    keep_navigations_on_app_host(webview, config::app_host);
    answer_new_window_requests(webview, config::app_host);
    resize_from_window_edges(webview);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webview));
    // A saved state without a zoom falls back to the default level.
    webkit_web_view_set_zoom_level(webview, saved.zoom.value_or(zoom::default_zoom));
    zoom::watch_zoom_keys(webview);
    print::enable_printing(webview, GTK_WINDOW(window),
                           state_path ? std::optional(print::print_settings_path_beside(*state_path)) : std::nullopt);
    context_menu::shape_context_menus(webview, config::app_host);
    // The keeper also receives the state that was read at the start, and is left out altogether
    // when there is no path to write to.
    if (state_path) placement::keep_window_state(GTK_WINDOW(window), webview, *state_path, saved);

    // The window among the application's windows, its closes and its events.
    services.windows.add(main_window_label, GTK_WINDOW(window), main_window_label, GTK_WIDGET(webview));
    // The window manager's close button and the page's "close" take the same path.
    services.close_requests.watch(GTK_WINDOW(window), main_window_label);
    events::trace_window_events_when_asked(services.events);
    commands::watch_window_events(GTK_WINDOW(window), main_window_label, services.events, main_window_label);

    // Shown, then the first load with its recovery installed.
    gtk_widget_show_all(window);
    // Keys reach the page, and the handlers watching the view for them, without a click first.
    gtk_widget_grab_focus(GTK_WIDGET(webview));
    crash::recover_from_web_process_crashes(webview);
    // Has to precede the load request, or an early commit could pass unnoticed. It also goes ahead
    // of the load failure recovery: "load-failed" stops at the first handler that returns TRUE,
    // while the queue's handler returns FALSE and lets later ones run.
    hold_navigations_until_first_commit(webview);
    load_failure::recover_from_load_failures(
        webview, std::string(config::app_host), start->href(),
        {.answer_bound = load_failure::answer_bound_setting(g_getenv(load_failure::answer_bound_variable)),
         .clock = &load_failure::main_loop_clock()});
    // The load only begins here and runs on from the main loop, so success from this function
    // means the window was set up, not that the page arrived.
    webkit_web_view_load_uri(webview, start->href().c_str());
    return {};
}

}  // namespace kestrona::window
