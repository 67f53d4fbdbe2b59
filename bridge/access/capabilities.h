// The shell's grants: which permissions of the catalogues are given to which pages. Two kinds of
// page exist: the shell's own local pages, and the remote application on the application host.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::access {

struct Capability {
    std::string identifier{};
    // Absent: the grant is for local pages. Present: for remote pages matching these address
    // patterns (one rule per pattern).
    std::optional<std::vector<std::string>> remote_urls{};
    std::vector<std::string> window_labels{};
    std::vector<std::string> webview_labels{};
    // Permission or set identifiers in full ("core:window:allow-close", "opener:default").
    std::vector<std::string> permissions{};
};

// In grant order: the local capability first, so that a key granted to both kinds of page lists
// its local rule before its remote one.
[[nodiscard]] std::vector<Capability> shell_capabilities(std::string_view app_host);

}  // namespace kestrona::access
