/*
 * Builds the deep-link state from parsed settings and renders its stored links as JSON for
 * readers.
 */
#include "desktop/launch_links/deep_link_state.h"

#include <utility>

namespace kestrona::deep_link {

DeepLinkState::DeepLinkState(std::optional<DeepLinkSettings> settings, std::optional<std::string> entry_name)
    : settings_(std::move(settings)), entry_name_(std::move(entry_name)) {}

std::expected<std::unique_ptr<DeepLinkState>, SettingsError> make_deep_link_state(
    const nlohmann::json& plugin_settings, std::optional<std::string> entry_name) {
    auto settings = parse_deep_link_settings(plugin_settings);
    if (!settings) return std::unexpected(settings.error());
    // The state holds a mutex and cannot be copied or moved, so it is constructed in place on the
    // heap.
    return std::make_unique<DeepLinkState>(std::move(*settings), std::move(entry_name));
}

nlohmann::json links_payload(const std::vector<url::Url>& links) {
    auto payload = nlohmann::json::array();
    for (const auto& link : links) payload.push_back(link.href());
    return payload;
}

nlohmann::json get_current(const DeepLinkState& state) {
    // The snapshot is a copy, so the links are serialised without holding the store's lock and a
    // concurrent replace cannot disturb the loop.
    const auto links = state.current_links().snapshot();
    if (!links) return nullptr;
    return links_payload(*links);
}

}  // namespace kestrona::deep_link
