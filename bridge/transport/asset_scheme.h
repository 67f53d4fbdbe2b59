// The asset scheme "bridge": pages stored in the shell, served at bridge://localhost + path.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/transport/http_response.h"
#include "bridge/transport/request_body.h"
#include "platform/url/url.h"

namespace kestrona::transport {

inline constexpr std::string_view kAssetSchemeBase = "bridge://localhost";

// The stored asset at a normalised path ("index.html"), or nothing.
using AssetLookup = std::function<std::optional<Bytes>(std::string_view path)>;

// The origin of the window a web view was opened on: scheme "://" host, plus ":" port when its
// start address names one; "null" for a data address or an address without host.
[[nodiscard]] std::string window_origin(const url::Url& start_address);

// The media type of a stored asset, from its name's extension.
[[nodiscard]] std::string asset_media_type(std::string_view path);

// The path an asset request names: the URI cut at "?" or "#", without "bridge://localhost",
// one trailing "/" removed, percent-decoded, and then "index.html" when empty or else without
// one leading "/".
[[nodiscard]] std::string asset_path(std::string_view uri);

// Answers a request for `uri` from a web view started on `start_address`. The path, the path
// + ".html", the path + "/index.html" and "index.html" are tried in that order; the first found
// is served with status 200. Nothing found: status 500, "asset not found: " + the path.
// Every answer allows the window's origin (Access-Control-Allow-Origin).
[[nodiscard]] HttpResponse answer_asset_request(std::string_view uri, const url::Url& start_address,
                                                const AssetLookup& lookup);

}  // namespace kestrona::transport
