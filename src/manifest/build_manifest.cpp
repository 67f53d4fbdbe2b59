/*
 * Assembles the manifest from literals and bundled resources. build_manifest fills one mutable
 * object stage by stage and releases it as a pointer to const, so callers see it only when
 * complete. The first stage that fails returns its message, and the partly filled object is
 * dropped.
 */
#include "resources/bundle.h"
#include "src/manifest/shell_manifest.h"

namespace kestrona::manifest {
namespace {

Configuration configuration() {
    Configuration c;
    c.identity = {.product_name = "Kestrona",
                  .version = "2.3.2",
                  .identifier = "app.kestrona.desktop",
                  .main_executable_name = std::nullopt};
    c.application.global_page_api = true;
    // One instance per user session: a second start hands over to the running one instead of
    // opening a second window on the same website data. The id also names the windows.
    c.application.identifier_as_application_id = true;
    c.security.pattern = BridgePattern::brownfield;
    c.build.frontend_source = "../dist";
    c.packaging.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                              "icons/icon.ico"};
    // A braced list of string-keyed pairs becomes a JSON object and a plain list an array, giving
    // {"desktop":{"schemes":["kestrona"]}}.
    c.plugins["deep-link"] = nlohmann::json{{"desktop", {{"schemes", {"kestrona"}}}}};
    return c;
}

std::expected<WindowIcon, std::string> window_icon() {
    g_autoptr(GBytes) bytes = resources::lookup("icons/window-icon.rgba");
    if (!bytes) return std::unexpected("the window icon is missing from the resource bundle");
    gsize size = 0;
    const auto* data = static_cast<const std::uint8_t*>(g_bytes_get_data(bytes, &size));
    WindowIcon icon;
    // With the default 32 by 32 size and four bytes a pixel, exactly 4096 bytes are accepted. This
    // check comes before the copy, so rgba always matches width and height.
    if (size != static_cast<gsize>(icon.width * icon.height * 4)) return std::unexpected("the window icon is not 32x32 RGBA");
    icon.rgba.assign(data, data + size);
    return icon;
}

PageApiScripts page_api_scripts() {
    // A script missing from the bundle becomes empty text and start-up goes on, whereas a missing
    // window icon fails the whole build.
    return {.core = resources::lookup_text("js/api/core.js").value_or(""),
            .deep_link = resources::lookup_text("js/api/deep-link.js").value_or(""),
            .opener = resources::lookup_text("js/api/opener.js").value_or("")};
}

}  // namespace

std::expected<std::shared_ptr<const ShellManifest>, std::string> build_manifest(std::string_view app_host) {
    auto manifest = std::make_shared<ShellManifest>();
    manifest->configuration = configuration();

    // The version literal is parsed once here, so "2.3.2" reaches the package facts as the numbers
    // 2, 3 and 2.
    auto version = parse_semantic_version(manifest->configuration.identity.version);
    if (!version) return std::unexpected(version.error());
    manifest->package_facts = {.name = manifest->configuration.identity.product_name,
                               .version = *version,
                               .authors = "Kestrona",
                               .description = "Kestrona desktop shell",
                               .package_name = "kestrona-desktop"};

    auto icon = window_icon();
    if (!icon) return std::unexpected(icon.error());
    manifest->window_icon = std::move(*icon);

    // Without the global page API the three scripts keep their empty defaults and the bundle is
    // not asked for them.
    if (manifest->configuration.application.global_page_api) manifest->page_api_scripts = page_api_scripts();

    auto tables = access::build_access_tables(app_host);
    if (!tables) return std::unexpected(tables.error().message);
    manifest->access_control = std::make_shared<const access::AccessControl>(std::move(*tables));
    return manifest;
}

}  // namespace kestrona::manifest
