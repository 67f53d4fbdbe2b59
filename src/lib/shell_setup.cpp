#include "src/lib/shell_setup.h"

#include "desktop/launch_links/deep_link_state.h"
#include "desktop/registration/scheme_registration_async.h"
#include "platform/glib/thread_handover.h"
#include "src/config.h"
#include "src/shell/deep_link_routing.h"
#include "src/window/main_window.h"

#include <chrono>
#include <utility>

namespace kestrona::shell {
namespace {

// Errors on this road are dropped: a link that leads nowhere leaves the window where it is.
void route_deep_link(App& app, std::string_view payload) {
    if (const auto callback = sign_in_callback_for(payload, config::app_host)) {
        (void)app.navigate(window::main_window_label, *callback);
    }
}

// The desktop programs of scheme registration compete with the web engine for the processor, so
// they start a moment after the window's first page has loaded (or failed to), or after a few
// seconds at the latest, and never delay the start page or a sign-in callback. The moment
// matters: a sign-in callback starts as soon as the start page has committed, which ends the
// start page's load, so the first "finished" is often the very moment the callback is requested.
constexpr guint registration_delay_limit_s = 5;
constexpr guint registration_settle_ms = 1000;

template <typename Pending>
void start_later(std::shared_ptr<Pending> pending, guint delay_ms) {
    glib::run_on_ui_thread_after(
        std::chrono::milliseconds(delay_ms), [pending = std::move(pending)] { pending->start(); }, G_PRIORITY_LOW);
}

void register_schemes_after_first_load(WebKitWebView* webview, std::shared_ptr<const deep_link::DeepLinkState> links) {
    struct Pending {
        std::shared_ptr<const deep_link::DeepLinkState> links;
        bool scheduled = false;
        bool started = false;
        void start() {
            if (std::exchange(started, true)) return;
            deep_link::register_startup_schemes_async(*links);
        }
    };
    auto pending = std::make_shared<Pending>(Pending{std::move(links)});
    auto* on_load = new std::shared_ptr<Pending>(pending);
    g_signal_connect_data(
        webview, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
            auto& waiting = *static_cast<std::shared_ptr<Pending>*>(data);
            if (event == WEBKIT_LOAD_FINISHED && !std::exchange(waiting->scheduled, true)) {
                start_later(waiting, registration_settle_ms);
            }
        }),
        on_load, +[](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<Pending>*>(data); },
        G_CONNECT_DEFAULT);
    start_later(pending, registration_delay_limit_s * 1000);
}

}  // namespace

std::expected<void, std::string> shell_setup(App& app) {
    const window::WindowServices services{.application = app.gtk_application(),
                                          .bridge = app.web_view_bridge(),
                                          .windows = app.window_directory(),
                                          .close_requests = app.close_requests(),
                                          .events = app.events()};
    if (auto created = window::create_main_window(services); !created) return created;

    // Start-up always registers the deep-link plug-in, so its state is there.
    const auto links = app.state<deep_link::DeepLinkState>();
    if (!links) return std::unexpected("the deep-link plug-in is not initialised");

    // Registration runs in the background; the window and the link never wait for it.
    WebKitWebView* webview = app.web_view_of(window::main_window_label);
    if (!webview) return std::unexpected("the main window has no web view");
    register_schemes_after_first_load(webview, links);

    (void)app.events().add_listener("deep-link://new-url", events::ListenTarget::app(),
                                    [&app](events::ListenerId, std::string payload) { route_deep_link(app, payload); });
    if (const auto stored = links->current_links().snapshot()) {
        route_deep_link(app, deep_link::links_payload(*stored).dump());
    }
    return {};
}

}  // namespace kestrona::shell
