// The pages the shell carries inside itself, stored compressed in the resource bundle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrona::manifest {

class EmbeddedAssets {
public:
    // The page for a request path ("index.html" and "/index.html" are the same page), decompressed;
    // nothing when there is no such page or its stored bytes do not decompress.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> lookup(std::string_view path) const;

    // Every stored asset with its stored (compressed) bytes.
    [[nodiscard]] std::vector<std::pair<std::string, std::vector<std::uint8_t>>> list() const;

    // Content-security hashes: none are kept for any page.
    [[nodiscard]] std::vector<std::string> csp_hashes(std::string_view /*path*/) const { return {}; }
};

// Brotli decompression of a whole buffer; nothing when the bytes are not a valid stream.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> brotli_decompress(std::string_view compressed);

}  // namespace kestrona::manifest
