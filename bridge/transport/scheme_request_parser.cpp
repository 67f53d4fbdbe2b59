/*
 * Builds a BridgeRequest from the URI, headers and body of one POST. parse_scheme_request checks
 * the content type first, then the invoke key, the origin and the two callback ids, and reads the
 * body last, so a body is parsed only for a request whose headers are complete. Helpers return a
 * value or an error, and the first error ends the work.
 */
#include "bridge/transport/scheme_request_parser.h"

#include <optional>
#include <utility>

#include "bridge/transport/header_validity.h"
#include "bridge/transport/json_parse.h"
#include "bridge/transport/media_type.h"
#include "bridge/transport/text_decoding.h"

namespace kestrona::transport {
namespace {

using Failure = std::unexpected<std::string>;

// The command is the path after its leading "/", percent-decoded. The URI comes from the
// engine, which only hands over addresses it could parse; the raw text is the fallback.
std::string command_from_uri(std::string_view uri) {
    // A path of "/plugin%3Afs%7Cread" becomes "plugin:fs|read".
    std::string path;
    if (auto parsed = url::parse(uri)) {
        path = parsed->pathname();
    } else {
        // After the scheme, "host/a%20b?x" is cut at "?" to "host/a%20b", and the part from the
        // slash, "/a%20b", is the path. Without a slash the command is empty.
        const std::size_t scheme_end = uri.find("://");
        std::string_view rest = scheme_end == std::string_view::npos ? uri : uri.substr(scheme_end + 3);
        rest = rest.substr(0, rest.find_first_of("?#"));
        const std::size_t slash = rest.find('/');
        path = slash == std::string_view::npos ? std::string() : std::string(rest.substr(slash));
    }
    // Only one slash goes, and before decoding, so an encoded slash at the start of the command is
    // kept.
    if (!path.empty()) path.erase(0, 1);
    return percent_decode_text(path);
}

struct ContentKind {
    std::string essence;  // "application/json", "application/octet-stream", ...
    std::string written;  // the header text as the page wrote it
};

// A missing or non-text header means raw bytes, not an error. A text header that does not parse as
// a media type fails at once, whereas a well-formed but unsupported type passes here and is
// refused later by body_of.
std::expected<ContentKind, std::string> content_kind(const HeaderMap& headers) {
    const std::optional<std::string_view> header = headers.get("Content-Type");
    if (!header || !is_header_text(*header)) {
        return ContentKind{"application/octet-stream", "application/octet-stream"};
    }
    auto media = parse_media_type(*header);
    if (!media) return Failure("unknown content type");
    return ContentKind{media->essence(), std::string(*header)};
}

// A header that must be present and be plain text. The messages are written only when a header
// fails: every request passes through here five times.
enum class HeaderFault { missing, not_text };

// The result is a view of the header's text, not a copy, so it must not outlive `headers`.
std::expected<std::string_view, HeaderFault> text_header(const HeaderMap& headers, std::string_view name) {
    const std::optional<std::string_view> value = headers.get(name);
    if (!value) return std::unexpected(HeaderFault::missing);
    if (!is_header_text(*value)) return std::unexpected(HeaderFault::not_text);
    return *value;
}

// `name` is the header looked up and `what` the word used in the message: an absent header gives
// "missing Bridge-Callback header", a non-numeric one "Bridge callback header value must be a
// numeric string".
std::expected<CallbackId, std::string> callback_header(const HeaderMap& headers, std::string_view name,
                                                       std::string_view what) {
    const auto prefix = [what] { return "Bridge " + std::string(what) + " header value must be a "; };
    auto text = text_header(headers, name);
    if (!text) {
        if (text.error() == HeaderFault::missing) return Failure("missing " + std::string(name) + " header");
        return Failure(prefix() + "string");
    }
    const std::optional<std::uint32_t> id = parse_decimal_u32(*text);
    if (!id) return Failure(prefix() + "numeric string");
    return *id;
}

std::expected<RequestBody, std::string> body_of(const ContentKind& kind, const Bytes& body) {
    // The bytes are copied, since the caller's request is const.
    if (kind.essence == "application/octet-stream") return RequestBody(body);
    if (kind.essence == "application/json") {
        // Empty text is not valid JSON, so a command sent without a body receives an empty object
        // instead of a parse error.
        if (body.empty()) return RequestBody(nlohmann::json::object());
        const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
        auto value = parse_json(text);
        if (!value) return Failure(std::move(value.error()));
        return RequestBody(std::move(*value));
    }
    return Failure("content type " + kind.written + " is not implemented");
}

}  // namespace

std::expected<BridgeRequest, std::string> parse_scheme_request(std::string_view uri, const HttpRequest& request) {
    const HeaderMap& headers = request.headers;
    BridgeRequest parsed;
    parsed.command = command_from_uri(uri);

    auto kind = content_kind(headers);
    if (!kind) return Failure(std::move(kind.error()));

    auto key = text_header(headers, kInvokeKeyHeader);
    if (!key) {
        return Failure(key.error() == HeaderFault::missing ? "missing Bridge-Invoke-Key header"
                                                           : "Bridge invoke key header value must be a string");
    }
    // Copies the text, because the parsed request may outlive the headers that the view points
    // into.
    parsed.invoke_key.assign(*key);

    auto origin = text_header(headers, "Origin");
    if (!origin) {
        return Failure(origin.error() == HeaderFault::missing ? "missing Origin header"
                                                              : "Origin header value must be a string");
    }
    // The origin stands in for the page's address, so the request's URL carries no page path. An
    // Origin of "null", which browsers send for opaque origins, is plain text but fails here as a
    // URL.
    auto origin_url = url::parse(*origin);
    if (!origin_url) return Failure("Origin header is not a valid URL");
    parsed.url = std::move(*origin_url);

    auto callback = callback_header(headers, kCallbackHeader, "callback");
    if (!callback) return Failure(std::move(callback.error()));
    parsed.callback = *callback;

    auto error = callback_header(headers, kErrorHeader, "error");
    if (!error) return Failure(std::move(error.error()));
    parsed.error = *error;

    // The content type was parsed at the start, but whether a body of that type can be read is
    // decided only now.
    auto body = body_of(*kind, request.body);
    if (!body) return Failure(std::move(body.error()));
    parsed.body = std::move(*body);

    parsed.headers = headers;
    return parsed;
}

}  // namespace kestrona::transport
