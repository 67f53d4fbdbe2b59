// Feeds arbitrary scheme requests to the request parser. The input is read as the URI on the
// first line, then "Name: value" header lines up to an empty line, then the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/transport/bridge_reply.h"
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
    // Whatever the outcome, the page's answer must be writable.
    const HttpResponse response =
        parsed ? reply_response(failure_reply("Command " + parsed->command + " not found"))
               : text_response(500, parsed.error());
    (void)response;
    return 0;
}
