/*
 * Decodes the opener's scope entries and decides whether an address may be opened with a requested
 * program. An entry is decoded once into a compiled address pattern and a program rule, and it
 * matches only when both accept the request. The two opener_url_allowed overloads need at least
 * one matching allow entry and no matching deny entry, so an empty scope allows nothing.
 */
#include "bridge/access/opener_scope.h"

#include <algorithm>
#include <span>
#include <vector>

namespace kestrona::access {
namespace {

std::expected<OpenerProgramRule, std::string> decode_program_rule(const ScopeItem& item) {
    const auto app = item.find("app");
    if (app == item.end() || app->is_null()) {
        return OpenerProgramRule{};
    }
    // For "app", true accepts any program and false only the default handler; a text accepts just
    // that program.
    if (app->is_boolean()) {
        return OpenerProgramRule{.kind = app->get<bool>() ? OpenerProgramRule::Kind::any_program
                                                          : OpenerProgramRule::Kind::default_handler_only};
    }
    if (app->is_string()) {
        return OpenerProgramRule{.kind = OpenerProgramRule::Kind::named_program, .name = app->get<std::string>()};
    }
    return std::unexpected("opener scope entry member \"app\" must be a boolean or a program name");
}

bool any_entry_matches(std::span<const OpenerScopeEntry> entries, const url::Url& address,
                       std::optional<std::string_view> program) {
    return std::ranges::any_of(entries,
                               [&](const OpenerScopeEntry& entry) { return entry.matches(address, program); });
}

}  // namespace

bool OpenerProgramRule::accepts(std::optional<std::string_view> program) const {
    switch (kind) {
        case Kind::default_handler_only:
            return !program.has_value();
        case Kind::any_program:
            return true;
        case Kind::named_program:
            // A request without a program never equals a name, not even an empty one, so a named
            // rule does not cover the default handler.
            return program == std::string_view(name);
    }
    return false;
}

bool OpenerScopeEntry::matches(const url::Url& address, std::optional<std::string_view> requested_program) const {
    return url != nullptr && program.accepts(requested_program) && url->test(address);
}

std::expected<OpenerScopeEntry, std::string> decode_opener_scope_entry(const ScopeItem& item) {
    if (!item.is_object()) {
        return std::unexpected("opener scope entry must be an object, not " + std::string(item.type_name()));
    }
    const auto url_member = item.find("url");
    if (url_member == item.end() || !url_member->is_string()) {
        return std::unexpected("opener scope entry needs a \"url\" text");
    }
    auto text = url_member->get<std::string>();
    // The address is compiled before "app" is read, so an entry wrong in both reports the address.
    // The text is kept for that message and moved only at the end.
    auto pattern = urlpattern::UrlPattern::compile(text);
    if (!pattern) {
        return std::unexpected("invalid url pattern " + text + ": " + pattern.error().message);
    }
    auto program = decode_program_rule(item);
    if (!program) {
        return std::unexpected(program.error());
    }
    return OpenerScopeEntry{
        .url_text = std::move(text),
        .url = std::make_shared<const urlpattern::UrlPattern>(std::move(*pattern)),
        .program = std::move(*program),
    };
}

ScopeDecoder<OpenerScopeEntry> opener_scope_decoder() { return &decode_opener_scope_entry; }

bool opener_url_allowed(const ScopeEntries<OpenerScopeEntry>& scope, const url::Url& address,
                        std::optional<std::string_view> program) {
    return any_entry_matches(scope.allow, address, program) && !any_entry_matches(scope.deny, address, program);
}

bool opener_url_allowed(const CommandScopes<OpenerScopeEntry>& scopes, const url::Url& address,
                        std::optional<std::string_view> program) {
    std::vector<const ScopeEntries<OpenerScopeEntry>*> lists;
    if (scopes.global) {
        lists.push_back(scopes.global.get());
    }
    for (const auto& command : scopes.command) {
        if (command) {
            lists.push_back(command.get());
        }
    }
    const bool denied = std::ranges::any_of(
        lists, [&](const auto* list) { return any_entry_matches(list->deny, address, program); });
    const bool allowed = std::ranges::any_of(
        lists, [&](const auto* list) { return any_entry_matches(list->allow, address, program); });
    return allowed && !denied;
}

}  // namespace kestrona::access
