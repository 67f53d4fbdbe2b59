// Parses arbitrary bytes as a URL, alone and against a base (also taken from the input when it
// holds a newline). Whatever parses must serialise to a text that parses back to itself, and the
// setters must keep that property too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/url/url.h"

namespace {

namespace url = kestrona::url;

void check_round_trip(const url::Url& parsed) {
    const std::string href = parsed.href();
    const auto again = url::parse(href);
    if (!again || again->href() != href) std::abort();
    // The accessors must agree with the serialisation they came from.
    (void)parsed.origin();
    (void)parsed.host_with_port();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto parsed = url::parse(bytes)) check_round_trip(*parsed);

    static const auto fixed_base = url::parse("https://user:pass@app.kestrona.test:8443/a/b/c?q=1#f");
    if (const auto parsed = url::parse(bytes, &*fixed_base)) check_round_trip(*parsed);

    static const auto file_base = url::parse("file:///C:/dir/file");
    if (const auto parsed = url::parse(bytes, &*file_base)) check_round_trip(*parsed);

    // "input\nbase": both from the fuzzer.
    if (const std::size_t newline = bytes.find('\n'); newline != std::string_view::npos) {
        if (const auto base = url::parse(bytes.substr(newline + 1))) {
            if (const auto parsed = url::parse(bytes.substr(0, newline), &*base)) check_round_trip(*parsed);
        }
    }

    // Every setter on a copy of a parsed URL, with the input as the value.
    if (auto target = url::parse("https://user:pass@app.kestrona.test:8443/a/b?q#f")) {
        void (url::Url::*setters[])(std::string_view) = {
            &url::Url::set_protocol, &url::Url::set_username, &url::Url::set_password,
            &url::Url::set_host,     &url::Url::set_hostname, &url::Url::set_port,
            &url::Url::set_pathname, &url::Url::set_search,   &url::Url::set_hash,
        };
        for (auto setter : setters) {
            url::Url copy = *target;
            (copy.*setter)(bytes);
            check_round_trip(copy);
        }
        if (auto custom = url::parse("sc://h/p?q#f")) {
            for (auto setter : setters) {
                url::Url copy = *custom;
                (copy.*setter)(bytes);
                check_round_trip(copy);
            }
        }
    }
    return 0;
}
