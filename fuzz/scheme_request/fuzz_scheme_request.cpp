// Feeds arbitrary scheme requests to the request parser. The input is read as the URI on the
// first line, then "Name: value" header lines up to an empty line, then the body. Whatever the
// outcome, the answer the page gets must say it: a parsed command's failure as a JSON string
// naming the command with "Bridge-Response" "error", a refused request as its reason in plain
// text with status 500, both with the scheme's cross-origin headers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bridge/transport/bridge_reply.h"
#include "bridge/transport/json_text.h"
#include "bridge/transport/media_type.h"
#include "bridge/transport/scheme_reply.h"
#include "bridge/transport/scheme_request_parser.h"

namespace {

std::string_view next_line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

void require(bool holds) {
    if (!holds) std::abort();
}

// The value of the answer's header `name`, or nothing.
std::optional<std::string> header(const kestrona::transport::HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrona::transport;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    HttpRequest request;
    request.method = "POST";
    request.uri = std::string(next_line(rest));
    while (!rest.empty()) {
        const std::string_view line = next_line(rest);
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view value = line.substr(colon + 1);
        if (value.starts_with(' ')) value.remove_prefix(1);
        request.headers.insert(line.substr(0, colon), value);
    }
    request.body.assign(rest.begin(), rest.end());

    if (const auto content_type = request.headers.get("Content-Type")) (void)parse_media_type(*content_type);
    const auto parsed = parse_scheme_request(*request.uri, request);
    if (parsed) {
        const std::string failure = "Command " + parsed->command + " not found";
        const HttpResponse response = reply_response(failure_reply(failure));
        require(response.status == 200);
        require(header(response, std::string(kResponseHeader)) == "error");
        const auto bytes = body_bytes(response.body);
        const auto value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        require(value.is_string());
        // The shell writes JSON that replaces bytes that are not UTF-8.
        require(value.get<std::string>() ==
                nlohmann::json::parse(json_text(nlohmann::json(failure))).get<std::string>());
        require(header(response, "Access-Control-Allow-Origin") == "*");
    } else {
        const HttpResponse response = text_response(500, parsed.error());
        require(response.status == 500);
        const auto bytes = body_bytes(response.body);
        require(std::string(bytes.begin(), bytes.end()) == parsed.error());
        require(header(response, "Access-Control-Allow-Origin") == "*");
    }
    return 0;
}
