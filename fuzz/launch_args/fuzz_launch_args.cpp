// The launch-argument scan over arbitrary argument bytes (arguments separated by NUL bytes).
// Properties: a link is stored only for exactly one argument after the program name, that
// argument is valid UTF-8, the stored link has one of the settings' schemes, and it was
// announced once with the store's content.
#include "desktop/launch_links/launch_argument_scan.h"

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input{reinterpret_cast<const char*>(data), size};
    std::vector<std::string> arguments;
    std::size_t start = 0;
    while (start <= input.size() && arguments.size() < 8) {
        const auto end = input.find('\0', start);
        arguments.emplace_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }

    kestrona::deep_link::DeepLinkState state{kestrona::deep_link::DeepLinkSettings{{"kestrona", "web+app"}},
                                             "Kestrona"};
    int announcements = 0;
    nlohmann::json announced;
    kestrona::deep_link::scan_launch_arguments(state, arguments, [&](const nlohmann::json& payload) {
        ++announcements;
        announced = payload;
    });

    const auto current = kestrona::deep_link::get_current(state);
    if (current.is_null()) {
        check(announcements == 0);
        return 0;
    }
    check(arguments.size() == 2);
    check(g_utf8_validate_len(arguments[1].data(), arguments[1].size(), nullptr) != FALSE);
    check(announcements == 1 && announced == current);
    check(current.is_array() && current.size() == 1);
    const auto links = state.current_links().snapshot();
    check(links && links->size() == 1);
    const auto& scheme = links->front().scheme();
    check(scheme == "kestrona" || scheme == "web+app");
    return 0;
}
