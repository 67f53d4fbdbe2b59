// The deep-link plug-in's state object, published for the life of the process: its settings, the
// name its desktop entry shows, and the current-link store.
#pragma once

#include "desktop/launch_links/current_link_store.h"
#include "desktop/launch_links/deep_link_settings.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <memory>
#include <optional>
#include <string>

namespace kestrona::deep_link {

class DeepLinkState {
public:
    // `entry_name` is the product name the handler desktop entry shows; without one the entry
    // is named after its own file.
    DeepLinkState(std::optional<DeepLinkSettings> settings, std::optional<std::string> entry_name);

    DeepLinkState(const DeepLinkState&) = delete;
    DeepLinkState& operator=(const DeepLinkState&) = delete;

    [[nodiscard]] const std::optional<DeepLinkSettings>& settings() const { return settings_; }
    [[nodiscard]] const std::optional<std::string>& entry_name() const { return entry_name_; }
    [[nodiscard]] CurrentLinkStore& current_links() { return current_links_; }
    [[nodiscard]] const CurrentLinkStore& current_links() const { return current_links_; }

private:
    const std::optional<DeepLinkSettings> settings_;
    const std::optional<std::string> entry_name_;
    CurrentLinkStore current_links_;
};

// Builds the state from the plug-in's JSON settings (null when the manifest has none), with an
// empty store. Settings of the wrong shape are an error.
[[nodiscard]] std::expected<std::unique_ptr<DeepLinkState>, SettingsError> make_deep_link_state(
    const nlohmann::json& plugin_settings, std::optional<std::string> entry_name);

// The event payload and the answer of the page command that reads the store: a JSON array of
// the links' serialisations.
[[nodiscard]] nlohmann::json links_payload(const std::vector<url::Url>& links);

// The store's content for the page and the setup step: JSON null while the store is empty,
// otherwise the array of serialised links.
[[nodiscard]] nlohmann::json get_current(const DeepLinkState& state);

}  // namespace kestrona::deep_link
