// One way in which a command key is allowed or denied: who may call it (local pages, or remote
// pages whose address matches a pattern) and from which windows or web views.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/urlpattern/url_pattern.h"

namespace kestrona::access {

struct LocalContext {};

struct RemoteContext {
    // Compiled once when the tables are built; shared so that rules can be handed out as copies.
    std::shared_ptr<const urlpattern::UrlPattern> pattern;
    std::string source;
};

using CallerContext = std::variant<LocalContext, RemoteContext>;

struct CommandRule {
    CallerContext context;
    // Shell-style wildcard patterns; the rule applies when a web-view pattern matches the web
    // view's label or, failing that, a window pattern matches the window's label.
    std::vector<std::string> window_labels{};
    std::vector<std::string> webview_labels{};
    // Key into the command scopes, for rules that carry scope data of their own.
    std::optional<std::uint64_t> scope_id{};
};

[[nodiscard]] inline bool is_local(const CallerContext& context) {
    return std::holds_alternative<LocalContext>(context);
}

}  // namespace kestrona::access
