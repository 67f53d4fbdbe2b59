// The deep-link plug-in's settings as the manifest carries them: which URL schemes the shell
// registers as their desktop handler and accepts as launch links.
#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace kestrona::deep_link {

struct DeepLinkSettings {
    // Scheme names without "://", in manifest order, used unchanged (no case folding).
    std::vector<std::string> desktop_schemes;
};

struct SettingsError {
    std::string message;
};

// Reads the plug-in's JSON settings: {"desktop": P} where P is one protocol object
// {"schemes": [...]} or a list of them; schemes are collected object by object, in order.
// JSON null means the manifest has no settings for the plug-in (an absent result). A value of
// any other shape is an error, which makes the plug-in's initialisation fail.
[[nodiscard]] std::expected<std::optional<DeepLinkSettings>, SettingsError> parse_deep_link_settings(
    const nlohmann::json& value);

}  // namespace kestrona::deep_link
