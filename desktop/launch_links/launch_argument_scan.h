// The one look at the process arguments that the deep-link plug-in makes during start-up: a link
// of one of its schemes, given as the only argument, becomes the current link and is announced.
#pragma once

#include "desktop/launch_links/deep_link_state.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::deep_link {

// Announces a newly stored link. The shell passes a function that emits "deep-link://new-url"
// on the event bus with the payload, a JSON array of link serialisations. It runs without the
// store's lock held, after the store was updated.
using AnnounceLink = std::function<void(const nlohmann::json& payload)>;

// `arguments` are the process arguments as raw bytes, the program name first. A link is taken
// only when it is the single argument after the program name, is valid UTF-8, parses as a URL
// and its (lower-cased) scheme is one of the settings' desktop schemes. Without settings nothing
// is looked at. Anything else leaves the store untouched and announces nothing.
void scan_launch_arguments(DeepLinkState& state, std::span<const std::string_view> arguments,
                           const AnnounceLink& announce);
void scan_launch_arguments(DeepLinkState& state, const std::vector<std::string>& arguments,
                           const AnnounceLink& announce);
void scan_launch_arguments(DeepLinkState& state, int argc, const char* const* argv, const AnnounceLink& announce);

}  // namespace kestrona::deep_link
