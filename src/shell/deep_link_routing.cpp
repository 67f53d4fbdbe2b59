/*
 * The payload passes through two parses: parse_links turns the JSON into URL objects, and the
 * address built from the first one's query is parsed again before its text is returned. Failure at
 * either stage comes back as an empty optional.
 */
#include "src/shell/deep_link_routing.h"

#include "platform/url/url.h"
#include "src/shell/addresses.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace kestrona::shell {
namespace {

// Every element must be a string that parses as a URL; one bad element spoils the whole event.
std::optional<std::vector<url::Url>> parse_links(std::string_view payload) {
    const auto json = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, malformed JSON yields a discarded value, which is no array, so this
    // test covers it too.
    if (!json.is_array()) return std::nullopt;
    std::vector<url::Url> links;
    links.reserve(json.size());
    for (const auto& element : json) {
        if (!element.is_string()) return std::nullopt;
        auto parsed = url::parse(element.get_ref<const std::string&>());
        if (!parsed) return std::nullopt;
        links.push_back(std::move(*parsed));
    }
    return links;
}

}  // namespace

std::optional<std::string> sign_in_callback_for(std::string_view payload, std::string_view app_host) {
    const auto links = parse_links(payload);
    if (!links || links->empty()) return std::nullopt;
    const auto callback = url::parse(callback_address_text(app_host, links->front().query().value_or("")));
    if (!callback) return std::nullopt;
    return callback->href();
}

}  // namespace kestrona::shell
