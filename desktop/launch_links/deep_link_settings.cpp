/*
 * Turns the plug-in's JSON settings into one flat list of schemes, stopping at the first value of
 * the wrong shape. A single protocol object and a list of them pass through the same helper, which
 * appends to the list being built.
 */
#include "desktop/launch_links/deep_link_settings.h"

namespace kestrona::deep_link {
namespace {

// Schemes before a bad entry have already been appended when this fails, so the caller must drop
// the list on error.
std::expected<void, SettingsError> append_protocol_schemes(const nlohmann::json& protocol,
                                                           std::vector<std::string>& schemes) {
    if (!protocol.is_object()) {
        return std::unexpected(SettingsError{"deep-link settings: a desktop protocol must be an object"});
    }
    const auto found = protocol.find("schemes");
    if (found == protocol.end() || !found->is_array()) {
        return std::unexpected(SettingsError{"deep-link settings: a desktop protocol needs a \"schemes\" list"});
    }
    for (const auto& scheme : *found) {
        if (!scheme.is_string()) {
            return std::unexpected(SettingsError{"deep-link settings: every scheme must be a string"});
        }
        // Duplicates and empty strings are kept: [{"schemes": ["a", "b"]}, {"schemes": ["a"]}]
        // gives "a", "b", "a".
        schemes.push_back(scheme.get<std::string>());
    }
    return {};
}

}  // namespace

std::expected<std::optional<DeepLinkSettings>, SettingsError> parse_deep_link_settings(
    const nlohmann::json& value) {
    if (value.is_null()) return std::optional<DeepLinkSettings>{};
    if (!value.is_object()) {
        return std::unexpected(SettingsError{"deep-link settings must be a JSON object"});
    }
    DeepLinkSettings settings;
    // Other platforms' keys may sit beside "desktop"; they are not ours to judge.
    const auto desktop = value.find("desktop");
    // Settings without "desktop" give a present result with no schemes, unlike JSON null, which
    // gives an absent one. A "desktop" that is itself null is an error.
    if (desktop == value.end()) return std::optional<DeepLinkSettings>{std::move(settings)};
    if (desktop->is_array()) {
        for (const auto& protocol : *desktop) {
            if (auto appended = append_protocol_schemes(protocol, settings.desktop_schemes); !appended) {
                return std::unexpected(appended.error());
            }
        }
    } else if (auto appended = append_protocol_schemes(*desktop, settings.desktop_schemes); !appended) {
        return std::unexpected(appended.error());
    }
    return std::optional<DeepLinkSettings>{std::move(settings)};
}

}  // namespace kestrona::deep_link
