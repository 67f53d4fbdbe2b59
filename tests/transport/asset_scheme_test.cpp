/*
 * Asks for assets by address and checks the whole answer: status, media type, body and headers.
 * The store is a function from path to optional bytes, so each test decides what exists: one page,
 * one nested document or nothing. The start address passed along supplies the origin that the
 * answers allow, and the last test checks that derivation by itself.
 */
#include "bridge/transport/asset_scheme.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

const std::string kPage = "<!doctype html><title>Kestrona</title>";

// The shell stores one page.
std::optional<Bytes> stored_page(std::string_view path) {
    // Lookups see a path without scheme, host or leading slash.
    if (path == "index.html") return bytes_of(kPage);
    return std::nullopt;
}

url::Url start() { return *url::parse(kStartPage); }

// The addresses get there by different ways: `/index` matches once `.html` is added, while
// `/some/route` matches nothing of its own and falls back to the root page.
TEST(AssetScheme, EveryPathEndsAtTheStoredPage) {
    for (const std::string uri : {"bridge://localhost", "bridge://localhost/", "bridge://localhost/index.html",
                                  "bridge://localhost/index", "bridge://localhost/some/route?x=1#top",
                                  "bridge://localhost/%69ndex.html", "other://place/index.html"}) {
        SCOPED_TRACE(uri);
        const HttpResponse response = answer_asset_request(uri, start(), stored_page);
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.content_type, "text/html");
        EXPECT_EQ(body_text(response), kPage);
        EXPECT_EQ(response.headers, (std::vector<std::pair<std::string, std::string>>{
                                        {"Access-Control-Allow-Origin", "https://" + kAppHost}}));
    }
}

TEST(AssetScheme, LookupOrderIsPathThenHtmlThenIndexThenTheRootPage) {
    std::vector<std::string> asked;
    // Recording each question shows both the order and the stop at the first hit: `index.html` at
    // the root is not asked for once `docs/index.html` answers.
    const AssetLookup recording = [&asked](std::string_view path) -> std::optional<Bytes> {
        asked.emplace_back(path);
        if (path == "docs/index.html") return bytes_of("docs");
        return std::nullopt;
    };
    const HttpResponse response = answer_asset_request("bridge://localhost/docs/", start(), recording);
    EXPECT_EQ(body_text(response), "docs");
    EXPECT_EQ(asked, (std::vector<std::string>{"docs", "docs.html", "docs/index.html"}));

    // The extension is matched without regard to case, and a dot in a folder name does not count:
    // `dir.v2/file` has no extension.
    const std::map<std::string, std::string> types = {
        {"app.js", "text/javascript"}, {"style.CSS", "text/css"}, {"icon.svg", "image/svg+xml"},
        {"data", "application/octet-stream"}, {"dir.v2/file", "application/octet-stream"}};
    for (const auto& [path, type] : types) EXPECT_EQ(asset_media_type(path), type) << path;
}

TEST(AssetScheme, NothingStoredIsA500NamingThePath) {
    const AssetLookup empty = [](std::string_view) { return std::optional<Bytes>(); };
    // The message names the decoded path first asked for, not the last fallback. `%20` becomes a
    // space and the trailing slash goes; `%FF` is not valid UTF-8 and becomes the three-byte
    // replacement character.
    const std::pair<std::string, std::string> cases[] = {
        {"bridge://localhost/", "index.html"},
        {"bridge://localhost/a%20b/", "a b"},
        {"bridge://localhost/bad%FF", "bad\xef\xbf\xbd"},
        {"elsewhere", "index.html"},
    };
    for (const auto& [uri, path] : cases) {
        SCOPED_TRACE(uri);
        const HttpResponse response = answer_asset_request(uri, start(), empty);
        EXPECT_EQ(response.status, 500);
        EXPECT_EQ(response.content_type, "text/plain");
        EXPECT_EQ(body_text(response), "asset not found: " + path);
        // Errors need this header too, or a page of another origin could not read them.
        EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "https://" + kAppHost);
    }
}

TEST(AssetScheme, WindowOriginOfTheStartAddress) {
    // An origin is scheme, host and any non-default port, so path and query drop out. Data and
    // file addresses have the opaque origin "null".
    const std::pair<std::string, std::string> cases[] = {
        {"https://" + kAppHost + "/login?x=1", "https://" + kAppHost},
        {"https://" + kAppHost + ":8443/", "https://" + kAppHost + ":8443"},
        {"http://127.0.0.1:80/", "http://127.0.0.1"},  // the default port is not named
        {"data:text/html,hi", "null"},
        {"file:///tmp/page.html", "null"},
        {"bridge://localhost/", "bridge://localhost"},
    };
    for (const auto& [address, origin] : cases) {
        SCOPED_TRACE(address);
        const auto url = url::parse(address);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(window_origin(*url), origin);
    }
}

}  // namespace
}  // namespace kestrona::transport::testing
