// Parses arbitrary bytes as a URL, alone and against a base (also taken from the input when it
// holds a newline). Whatever parses must serialise to a text that parses back to itself, its
// accessors must put that text together again, and the setters must keep both properties.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/url/url.h"

namespace {

namespace url = kestrona::url;

void require(bool holds) {
    if (!holds) std::abort();
}

// The serialisation written out from the accessors, as a page's URL object composes it.
std::string href_from_accessors(const url::Url& parsed) {
    std::string href = parsed.protocol();
    if (parsed.host()) {
        href += "//";
        if (!parsed.username().empty() || !parsed.password().empty()) {
            href += parsed.username();
            if (!parsed.password().empty()) href += ":" + parsed.password();
            href += "@";
        }
        href += parsed.host_with_port();
    } else if (!parsed.has_opaque_path() && parsed.pathname().starts_with("//")) {
        href += "/.";
    }
    href += parsed.pathname();
    if (parsed.query()) href += "?" + *parsed.query();
    if (parsed.fragment()) href += "#" + *parsed.fragment();
    return href;
}

void check_accessors(const url::Url& parsed, const std::string& href) {
    require(href_from_accessors(parsed) == href);
    require(parsed.hostname() == parsed.host().value_or(""));
    require(parsed.host_with_port() ==
            parsed.hostname() + (parsed.port() ? ":" + std::to_string(*parsed.port()) : std::string()));
    // A default port is never kept.
    require(!parsed.port() || parsed.port() != url::default_port(parsed.scheme()));
    require(parsed.search() == (parsed.query() && !parsed.query()->empty() ? "?" + *parsed.query() : ""));
    require(parsed.hash() == (parsed.fragment() && !parsed.fragment()->empty() ? "#" + *parsed.fragment() : ""));
    const std::string origin = parsed.origin();
    if (parsed.is_special() && parsed.scheme() != "file") {
        require(origin == parsed.protocol() + "//" + parsed.host_with_port());
    } else if (parsed.scheme() != "blob" && parsed.scheme() != "file") {
        require(origin == "null");
    }
}

void check_round_trip(const url::Url& parsed) {
    const std::string href = parsed.href();
    const auto again = url::parse(href);
    require(again && again->href() == href);
    check_accessors(parsed, href);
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
