/*
 * Serves the built-in pages from the resource bundle through a fixed table of request keys. lookup
 * turns the path into a key, finds its entry and decompresses the file anew on each call, as no
 * result is cached here. list walks the same table but hands out the bytes still compressed.
 */
#include "src/manifest/embedded_assets.h"

#include "resources/bundle.h"

#include <brotli/decode.h>
#include <glib.h>

#include <memory>

namespace kestrona::manifest {
namespace {

// The asset map: request key -> file of the resource bundle holding its compressed bytes.
struct StoredAsset {
    std::string_view key;
    std::string_view bundle_path;
};
constexpr StoredAsset stored_assets[] = {
    {"/index.html", "assets/index.html.br"},
};

// Puts a path into the form the table uses: "index.html" gains a slash and becomes "/index.html",
// and an empty path becomes "/", which matches no entry.
std::string asset_key(std::string_view path) {
    std::string key;
    if (!path.starts_with('/')) key.push_back('/');
    key.append(path);
    // Keys are compared as UTF-8 text; invalid sequences are replaced as any text would be.
    g_autofree char* valid = g_utf8_make_valid(key.data(), static_cast<gssize>(key.size()));
    return valid;
}

// The view borrows the memory of the GBytes, so the caller must hold its reference for as long as
// it uses the view.
std::string_view bytes_view(GBytes* bytes) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    return {data, size};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::string_view compressed) {
    std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
    if (!decoder) return std::nullopt;

    std::vector<std::uint8_t> output;
    auto available_in = compressed.size();
    auto next_in = reinterpret_cast<const std::uint8_t*>(compressed.data());
    std::uint8_t chunk[16384];
    // Each round yields at most one 16384-byte chunk, so a page of 40000 bytes needs at least
    // three. The decoder itself advances next_in and lowers available_in, which is why both live
    // outside the loop.
    for (;;) {
        size_t available_out = sizeof chunk;
        std::uint8_t* next_out = chunk;
        const auto result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                          &available_out, &next_out, nullptr);
        // next_out now points just past the last byte written, so a partly filled chunk adds only
        // its real bytes.
        output.insert(output.end(), chunk, next_out);
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                return output;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                continue;
            // All the input was supplied at the start, so a request for more can never be met;
            // empty input ends here too.
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated stream
            case BROTLI_DECODER_RESULT_ERROR:
                return std::nullopt;
        }
    }
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::lookup(std::string_view path) const {
    const auto key = asset_key(path);
    for (const auto& asset : stored_assets) {
        if (asset.key != key) continue;
        g_autoptr(GBytes) stored = resources::lookup(asset.bundle_path);
        // A key that matches but has no file in the bundle ends the search with nothing, just like
        // an unknown path.
        if (!stored) return std::nullopt;
        return brotli_decompress(bytes_view(stored));
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> EmbeddedAssets::list() const {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> assets;
    for (const auto& asset : stored_assets) {
        g_autoptr(GBytes) stored = resources::lookup(asset.bundle_path);
        // An entry without a bundled file is left out, so the list can be shorter than the table.
        if (!stored) continue;
        const auto bytes = bytes_view(stored);
        assets.emplace_back(std::string(asset.key), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    return assets;
}

}  // namespace kestrona::manifest
