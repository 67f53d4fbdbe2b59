// The one description of the program that is fixed when it is built. Built once at start-up,
// never changed, read from any thread without locking.
#pragma once

#include "bridge/access/access_control.h"
#include "src/manifest/embedded_assets.h"
#include "src/manifest/settings.h"

#include <glib.h>

#include <array>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

namespace kestrona::manifest {

inline constexpr int window_icon_size = 32;

// 32 x 32 pixels, 8-bit RGBA, not premultiplied, rows top to bottom.
struct WindowIcon {
    int width = window_icon_size;
    int height = window_icon_size;
    std::vector<std::uint8_t> rgba;
};

// The page-side API scripts, in the order they are injected.
struct PageApiScripts {
    std::string core;
    std::string deep_link;
    std::string opener;
    [[nodiscard]] std::array<const std::string*, 3> in_order() const { return {&core, &deep_link, &opener}; }
};

struct ShellManifest {
    Configuration configuration;
    PackageFacts package_facts;
    EmbeddedAssets embedded_assets;
    WindowIcon window_icon;
    PageApiScripts page_api_scripts;
    // The access tables, every pattern compiled, behind the lock that guards them.
    std::shared_ptr<const access::AccessControl> access_control;
};

// Builds the manifest from its literals. Fails only if a literal does not convert (a version or a
// pattern that does not parse).
[[nodiscard]] std::expected<std::shared_ptr<const ShellManifest>, std::string> build_manifest(std::string_view app_host);

[[nodiscard]] std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

}  // namespace kestrona::manifest
