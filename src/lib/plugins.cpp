#include "src/lib/plugins.h"

#include "desktop/commands/deep_link/deep_link_commands.h"
#include "desktop/commands/opener/opener_commands.h"
#include "desktop/launch_links/deep_link_state.h"
#include "desktop/launch_links/launch_argument_scan.h"
#include "src/lib/app.h"

namespace kestrona::shell {
namespace {

deep_link::AnnounceLink announce_on_event_bus(App& app) {
    return [&app](const nlohmann::json& payload) { (void)app.events().emit_all("deep-link://new-url", payload); };
}

}  // namespace

Plugin opener_plugin() {
    return {.name = "opener", .initialise = [](App& app) -> std::expected<void, std::string> {
                commands::install_opener_commands(app.transport().plugins(), app.worker_pool(),
                                                  *app.manifest().access_control);
                return {};
            },
            .receive_later_start = nullptr};
}

Plugin deep_link_plugin() {
    return {.name = "deep-link", .initialise = [](App& app) -> std::expected<void, std::string> {
                const auto& plugins = app.manifest().configuration.plugins;
                const auto settings = plugins.find("deep-link");
                auto state = deep_link::make_deep_link_state(
                    settings == plugins.end() ? nlohmann::json() : settings->second,
                    app.manifest().package_facts.name);
                if (!state) return std::unexpected(state.error().message);

                // No listener exists yet, so this announcement reaches no one; the setup step
                // picks the link up from the store once the routing is subscribed.
                deep_link::scan_launch_arguments(**state, app.arguments(), announce_on_event_bus(app));
                auto published = std::shared_ptr<deep_link::DeepLinkState>(std::move(*state));
                commands::install_deep_link_commands(app.transport().plugins(), app.worker_pool(), published);
                app.publish(std::move(published));
                return {};
            },
            .receive_later_start =
                [](App& app, const std::vector<std::string>& arguments) {
                    // By now the setup step has subscribed the routing, so the announcement is
                    // what takes the link to the sign-in callback.
                    if (const auto state = app.state<deep_link::DeepLinkState>()) {
                        deep_link::scan_launch_arguments(*state, arguments, announce_on_event_bus(app));
                    }
                }};
}

}  // namespace kestrona::shell
