#include "bridge/access/capabilities.h"

namespace kestrona::access {

std::vector<Capability> shell_capabilities(std::string_view app_host) {
    // The four commands a custom title bar needs. No default set contains them, so both
    // capabilities name them explicitly.
    const std::vector<std::string> title_bar = {"core:window:allow-close", "core:window:allow-minimize",
                                                "core:window:allow-start-dragging",
                                                "core:window:allow-toggle-maximize"};

    Capability local{
        .identifier = "local-pages",
        .window_labels = {"main"},
        .permissions = {"core:default", "deep-link:default", "opener:default"},
    };
    local.permissions.insert(local.permissions.end(), title_bar.begin(), title_bar.end());

    Capability remote{
        .identifier = "remote-application",
        .remote_urls = std::vector<std::string>{"https://" + std::string(app_host)},
        .window_labels = {"main"},
        .permissions = title_bar,
    };
    return {std::move(local), std::move(remote)};
}

}  // namespace kestrona::access
