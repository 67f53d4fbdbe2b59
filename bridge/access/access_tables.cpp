/*
 * Turns the uncompiled rules that resolved_tables gives for a host into the tables that access
 * decisions read. build_access_tables sends the allowed rules and then the denied ones through
 * compile_rules, which asks compile_context who may call under each rule. One pattern cache serves
 * both passes. The first address text that fails to compile ends the build with its error, so a
 * partly filled table is never returned.
 */
#include "bridge/access/access_tables.h"

#include "bridge/access/grant_catalogues.h"
#include "bridge/access/resolved_tables.h"

namespace kestrona::access {
namespace {

// Remote rules of different keys usually share one address; each distinct text is compiled once.
using PatternCache = std::map<std::string, std::shared_ptr<const urlpattern::UrlPattern>, std::less<>>;

std::expected<CallerContext, AccessTablesError> compile_context(const UncompiledRule& rule, PatternCache& cache) {
    if (!rule.remote_url) {
        return LocalContext{};
    }
    const std::string& text = *rule.remote_url;
    auto cached = cache.find(text);
    if (cached == cache.end()) {
        auto pattern = urlpattern::compile_remote_pattern(text);
        if (!pattern) {
            return std::unexpected(
                AccessTablesError{"invalid remote address pattern " + text + ": " + pattern.error().message});
        }
        // Pointing the iterator at the new entry lets the return below work the same after a hit
        // or a miss.
        cached = cache.emplace(text, std::make_shared<const urlpattern::UrlPattern>(std::move(*pattern))).first;
    }
    return RemoteContext{.pattern = cached->second, .source = text};
}

std::expected<RuleTable, AccessTablesError> compile_rules(
    const std::map<std::string, std::vector<UncompiledRule>, std::less<>>& uncompiled, PatternCache& cache) {
    RuleTable table;
    for (const auto& [key, uncompiled_rules] : uncompiled) {
        // A key with no rules still gets an entry with an empty list; check_command_access then
        // treats it like a key that is absent.
        std::vector<CommandRule>& rules = table[key];
        rules.reserve(uncompiled_rules.size());
        for (const UncompiledRule& rule : uncompiled_rules) {
            auto context = compile_context(rule, cache);
            if (!context) {
                return std::unexpected(context.error());
            }
            rules.push_back(CommandRule{.context = std::move(*context),
                                        .window_labels = rule.window_labels,
                                        .webview_labels = rule.webview_labels,
                                        .scope_id = rule.scope_id});
        }
    }
    return table;
}

}  // namespace

std::expected<AccessTables, AccessTablesError> build_access_tables(std::string_view app_host) {
    ResolvedTables resolved = resolved_tables(app_host);
    PatternCache cache;
    auto allowed = compile_rules(resolved.allowed, cache);
    if (!allowed) {
        return std::unexpected(allowed.error());
    }
    auto denied = compile_rules(resolved.denied, cache);
    if (!denied) {
        return std::unexpected(denied.error());
    }
    // The scope maps can be moved because nothing reads resolved after this; the rules were
    // already copied field by field into the compiled tables.
    return AccessTables{
        .catalogues = grant_catalogues(),
        .allowed = std::move(*allowed),
        .denied = std::move(*denied),
        .command_scopes = std::move(resolved.command_scopes),
        .global_scopes = std::move(resolved.global_scopes),
        .app_commands_guarded = false,
    };
}

}  // namespace kestrona::access
