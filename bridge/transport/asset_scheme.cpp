/*
 * Turns a request for a stored page asset into an HTTP response. The URI is reduced to a path, the
 * caller's lookup is asked for up to four names derived from it, and the first hit is labelled by
 * its own extension. The origin header is set before the search, so the failure answer carries it
 * too. Nothing is kept between calls.
 */
#include "bridge/transport/asset_scheme.h"

#include <array>
#include <utility>

#include "bridge/transport/text_decoding.h"

namespace kestrona::transport {

std::string window_origin(const url::Url& start_address) {
    const std::optional<std::string>& host = start_address.host();
    if (start_address.scheme() == "data" || !host || host->empty()) return "null";
    std::string origin = start_address.scheme() + "://" + *host;
    if (start_address.port()) origin += ":" + std::to_string(*start_address.port());
    return origin;
}

std::string asset_media_type(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // Cutting at the last slash first keeps a dot in a directory name from counting: "v1.2/readme"
    // has no extension and gets the fallback type.
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return "application/octet-stream";
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
        {"html", "text/html"},
        {"htm", "text/html"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"css", "text/css"},
        {"json", "application/json"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"ico", "image/x-icon"},
        {"wasm", "application/wasm"},
        {"woff2", "font/woff2"},
        {"txt", "text/plain"},
    }};
    for (const auto& [known, type] : kTypes) {
        if (extension == known) return std::string(type);
    }
    return "application/octet-stream";
}

std::string asset_path(std::string_view uri) {
    uri = uri.substr(0, uri.find_first_of("?#"));
    // A URI that does not start with the base leaves an empty path, which ends as "index.html".
    std::string_view path = uri.starts_with(kAssetSchemeBase) ? uri.substr(kAssetSchemeBase.size()) : std::string_view();
    // This slash goes before decoding, so a trailing "%2F" stays part of the name.
    if (path.ends_with('/')) path.remove_suffix(1);
    std::string decoded = percent_decode_text(path);
    if (decoded.empty()) return "index.html";
    if (decoded.starts_with('/')) decoded.erase(0, 1);
    return decoded;
}

HttpResponse answer_asset_request(std::string_view uri, const url::Url& start_address, const AssetLookup& lookup) {
    HttpResponse response;
    // The shell configures no security headers of its own; the window's origin is allowed.
    response.headers.emplace_back("Access-Control-Allow-Origin", window_origin(start_address));

    const std::string path = asset_path(uri);
    for (const std::string& candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
        // Calling an empty std::function would throw; testing it first makes a missing lookup
        // count as no asset.
        std::optional<Bytes> asset = lookup ? lookup(candidate) : std::nullopt;
        if (!asset) continue;
        response.status = 200;
        // The type follows the name that was found: "docs" served from "docs.html" is text/html.
        response.content_type = asset_media_type(candidate);
        response.body = std::move(*asset);
        return response;
    }
    response.status = 500;
    response.content_type = "text/plain";
    response.body = "asset not found: " + path;
    return response;
}

}  // namespace kestrona::transport
