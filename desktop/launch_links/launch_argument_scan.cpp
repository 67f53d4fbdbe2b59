#include "desktop/launch_links/launch_argument_scan.h"

#include <glib.h>

#include <algorithm>
#include <optional>

namespace kestrona::deep_link {
namespace {

bool is_valid_utf8(std::string_view bytes) {
    // The desktop hands the link over as bytes; an argument that is not text is never a link.
    // An embedded NUL byte cannot come from a real command line and is refused as well.
    return g_utf8_validate_len(bytes.data(), bytes.size(), nullptr) != FALSE;
}

std::optional<url::Url> launch_link(const DeepLinkSettings& settings, std::span<const std::string_view> arguments) {
    // The program name is skipped; a link counts only when it is the single further argument.
    if (arguments.size() != 2) return std::nullopt;
    const std::string_view candidate = arguments[1];
    if (!is_valid_utf8(candidate)) return std::nullopt;
    auto parsed = url::parse(candidate);
    if (!parsed) return std::nullopt;
    const auto& schemes = settings.desktop_schemes;
    if (std::find(schemes.begin(), schemes.end(), parsed->scheme()) == schemes.end()) return std::nullopt;
    return std::move(*parsed);
}

}  // namespace

void scan_launch_arguments(DeepLinkState& state, std::span<const std::string_view> arguments,
                           const AnnounceLink& announce) {
    const auto& settings = state.settings();
    if (!settings) return;
    auto link = launch_link(*settings, arguments);
    if (!link) return;
    std::vector<url::Url> links{std::move(*link)};
    const auto payload = links_payload(links);
    state.current_links().replace(std::move(links));
    if (announce) announce(payload);
}

void scan_launch_arguments(DeepLinkState& state, const std::vector<std::string>& arguments,
                           const AnnounceLink& announce) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    scan_launch_arguments(state, std::span<const std::string_view>{views}, announce);
}

void scan_launch_arguments(DeepLinkState& state, int argc, const char* const* argv, const AnnounceLink& announce) {
    std::vector<std::string_view> views;
    for (int i = 0; i < argc && argv != nullptr && argv[i] != nullptr; ++i) views.emplace_back(argv[i]);
    scan_launch_arguments(state, std::span<const std::string_view>{views}, announce);
}

}  // namespace kestrona::deep_link
