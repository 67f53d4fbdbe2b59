#include "src/lib/shell_setup.h"

#include "desktop/launch_links/deep_link_state.h"
#include "desktop/registration/scheme_registration_async.h"
#include "src/config.h"
#include "src/shell/deep_link_routing.h"
#include "src/window/main_window.h"

namespace kestrona::shell {
namespace {

// Errors on this road are dropped: a link that leads nowhere leaves the window where it is.
void route_deep_link(App& app, std::string_view payload) {
    if (const auto callback = sign_in_callback_for(payload, config::app_host)) {
        (void)app.navigate(window::main_window_label, *callback);
    }
}

}  // namespace

std::expected<void, std::string> shell_setup(App& app) {
    if (auto created = window::create_main_window(app); !created) return created;

    // Start-up always registers the deep-link plug-in, so its state is there.
    const auto links = app.state<deep_link::DeepLinkState>();
    if (!links) return std::unexpected("the deep-link plug-in is not initialised");

    // The desktop programs run in the background; the window and the link never wait for them.
    deep_link::register_startup_schemes_async(*links);

    (void)app.events().add_listener("deep-link://new-url", events::ListenTarget::app(),
                                    [&app](events::ListenerId, std::string payload) { route_deep_link(app, payload); });
    if (const auto stored = links->current_links().snapshot()) {
        route_deep_link(app, deep_link::links_payload(*stored).dump());
    }
    return {};
}

}  // namespace kestrona::shell
