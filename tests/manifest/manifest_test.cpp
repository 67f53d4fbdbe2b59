/*
 * Checks the compiled-in shell manifest by building it and comparing its facts, plugin settings,
 * window icon, embedded page and access tables with literal values, so a deliberate change to one
 * of those values has to be repeated here. The tests that inspect a manifest get it from one
 * helper, while version parsing and Brotli decompression are also called directly. The asset tests
 * rely on the embedded set holding exactly one page, whose listed form is compressed and whose
 * looked-up form is the plain HTML.
 */
#include "src/manifest/shell_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::manifest {
namespace {

// The error text is streamed only when the check fails, so error() is not read on a manifest that
// was built.
std::shared_ptr<const ShellManifest> built() {
    auto manifest = build_manifest("app.kestrona.test");
    EXPECT_TRUE(manifest.has_value()) << manifest.error();
    return *manifest;
}

std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Manifest, PackageFactsAndIdentity) {
    const auto manifest = built();
    EXPECT_EQ(manifest->package_facts.name, "Kestrona");
    EXPECT_EQ(manifest->package_facts.version.text(), "2.3.2");
    EXPECT_EQ(manifest->package_facts.version.major, 2u);
    EXPECT_EQ(manifest->package_facts.version.minor, 3u);
    EXPECT_EQ(manifest->package_facts.version.patch, 2u);
    EXPECT_EQ(manifest->package_facts.package_name, "kestrona-desktop");
    EXPECT_EQ(manifest->configuration.identity.identifier, "app.kestrona.desktop");
    EXPECT_TRUE(manifest->configuration.application.identifier_as_application_id);
}

// The whole "deep-link" value is compared, so an extra key or a second scheme fails the test just
// as a missing one does.
TEST(Manifest, PluginSettingsHoldOnlyTheDeepLinkSchemes) {
    const auto manifest = built();
    const auto& plugins = manifest->configuration.plugins;
    EXPECT_EQ(plugins.size(), 1u);
    EXPECT_FALSE(plugins.contains("opener"));
    EXPECT_EQ(plugins.at("deep-link"), nlohmann::json::parse(R"({"desktop":{"schemes":["kestrona"]}})"));
}

TEST(Manifest, WindowIconIs32By32Rgba) {
    const auto manifest = built();
    // 32 * 32 pixels at four bytes each make 4096 bytes.
    EXPECT_EQ(manifest->window_icon.rgba.size(), 4096u);
    // The artwork's corners are transparent and its middle is not.
    EXPECT_EQ(manifest->window_icon.rgba[3], 0);
    // Alpha is the fourth byte of a pixel: row 16, column 16 is pixel 528, so its alpha is at 528
    // * 4 + 3 = 2115.
    EXPECT_GT(manifest->window_icon.rgba[(16 * 32 + 16) * 4 + 3], 200);
}

TEST(Manifest, AssetLookup) {
    const auto manifest = built();
    const auto& assets = manifest->embedded_assets;
    const auto page = assets.lookup("/index.html");
    ASSERT_TRUE(page.has_value());
    // The leading slash is optional in a lookup, yet the listing further down gives the path with
    // it.
    EXPECT_EQ(assets.lookup("index.html"), page);
    const auto html = text(*page);
    EXPECT_TRUE(html.starts_with("<!doctype html>"));
    EXPECT_NE(html.find("Loading Kestrona\u2026</body>"), std::string::npos);
    EXPECT_EQ(html.find("Loading Kestrona..."), std::string::npos);

    // Lookup is exact: neither "/" nor the empty path falls back to the index page, case counts,
    // and a trailing slash makes another path.
    for (const char* missing : {"/", "", "/other.html", "/INDEX.html", "/index.html/"}) {
        EXPECT_FALSE(assets.lookup(missing).has_value()) << missing;
    }
    const auto listed = assets.list();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].first, "/index.html");
    EXPECT_NE(listed[0].second, *page) << "stored compressed";
    EXPECT_TRUE(assets.csp_hashes("/index.html").empty());
}

TEST(Manifest, BrotliDecompressionRefusesDamagedStreams) {
    const auto manifest = built();
    auto stored = manifest->embedded_assets.list()[0].second;
    const std::string whole(stored.begin(), stored.end());
    EXPECT_TRUE(brotli_decompress(whole).has_value());
    // A stream cut in half starts out valid but never reaches its end; it must be refused, not
    // answered with the part decoded so far.
    EXPECT_FALSE(brotli_decompress(whole.substr(0, whole.size() / 2)).has_value());
    EXPECT_FALSE(brotli_decompress("not brotli at all").has_value());
}

TEST(Manifest, AccessTablesAreCompiledIn) {
    const auto manifest = built();
    ASSERT_TRUE(manifest->access_control);
    EXPECT_EQ(manifest->access_control->tables().allowed.size(), 99u);
}

TEST(Manifest, SemanticVersionParsing) {
    struct Case {
        const char* text;
        bool valid;
    };
    // All three numbers are required, a leading zero as in "01" is refused, and a fourth number is
    // not taken for a suffix.
    for (const auto& [text, valid] : {Case{"2.3.2", true}, Case{"0.0.0", true}, Case{"1.2.3-rc.1+build.5", true},
                                      Case{"1.2", false}, Case{"01.2.3", false}, Case{"a.b.c", false},
                                      Case{"1.2.3.4", false}}) {
        EXPECT_EQ(parse_semantic_version(text).has_value(), valid) << text;
    }
    EXPECT_EQ(parse_semantic_version("1.2.3-rc.1+build.5")->text(), "1.2.3-rc.1+build.5");
}

}  // namespace
}  // namespace kestrona::manifest
