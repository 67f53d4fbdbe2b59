/*
 * Checks the shell's permission data at three stages: the catalogues that name each permission,
 * the tables written out from them, and the compiled tables used at run time. The catalogue tests
 * pin counts, naming, scope data and default sets. The table tests then run resolve_grants over
 * the catalogues and capabilities and require the same result as resolved_tables, compare that
 * with a list of expected grants, and finally walk the compiled tables rule by rule against it. A
 * change to a catalogue or capability therefore has to be carried through to the written tables
 * and the expected lists here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/access/capabilities.h"
#include "bridge/access/grant_catalogues.h"
#include "bridge/access/resolved_tables.h"
#include "tests/access/grant_resolver.h"
#include "tests/access/reviewed_grants.h"
#include "tests/access/test_support.h"

namespace kestrona::access::testing {
namespace {

// Collects from allowing and denying permissions alike. A command normally appears in both, and
// the set counts it once and returns the names sorted.
std::vector<std::string> commands_of(const GrantCatalog& catalog) {
    std::set<std::string> commands;
    for (const auto& [id, grant] : catalog.permissions) {
        commands.insert(grant.commands_allowed.begin(), grant.commands_allowed.end());
        commands.insert(grant.commands_denied.begin(), grant.commands_denied.end());
    }
    return {commands.begin(), commands.end()};
}

// The stand-in's hostile page tries every command key of the catalogues from the remote origin,
// reading them from a list of its own; that list must be the shell's, so that a command added to
// a catalogue is tried there too.
TEST(GrantCatalogues, AreTheCommandsTheHostilePageTries) {
    std::ifstream file(KESTRONA_HOSTILE_CATALOGUE);
    ASSERT_TRUE(file) << KESTRONA_HOSTILE_CATALOGUE;
    // With exceptions turned off, malformed JSON gives a discarded value, which is not an object,
    // so the next assertion reports it together with the file's path.
    const nlohmann::json page = nlohmann::json::parse(file, nullptr, false);
    ASSERT_TRUE(page.is_object() && page.contains("namespaces")) << KESTRONA_HOSTILE_CATALOGUE;
    std::set<std::string> tried;
    for (const auto& [ns, commands] : page.at("namespaces").items()) {
        // Namespace and command are joined with a space so that both sides compare as flat lines,
        // and a command name used in two namespaces stays two entries.
        for (const auto& command : commands.get<std::vector<std::string>>()) tried.insert(ns + " " + command);
    }
    std::set<std::string> shells;
    for (const auto& [ns, catalog] : grant_catalogues()) {
        for (const auto& command : commands_of(catalog)) shells.insert(ns + " " + command);
    }
    EXPECT_EQ(difference_from_review(shells, tried), "")
        << "\"-\": a command of the shell's catalogues the page does not try; \"+\": one the shell does not have";
}

TEST(GrantCatalogues, HoldTwelveNamespacesWithTheirCommandCounts) {
    const GrantCatalogues catalogues = grant_catalogues();
    // "core" has no commands of its own; it only gathers the defaults of the other core
    // namespaces.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"core", 0},        {"core:app", 15},      {"core:event", 4}, {"core:image", 5},
        {"core:menu", 22},  {"core:path", 8},      {"core:resources", 1}, {"core:tray", 12},
        {"core:webview", 18}, {"core:window", 78}, {"deep-link", 4},  {"opener", 3},
    };
    // Equal sizes together with every expected name being present mean that no further namespace
    // can exist unnoticed.
    ASSERT_EQ(catalogues.size(), expected.size());
    for (const auto& [ns, count] : expected) {
        ASSERT_TRUE(catalogues.contains(ns)) << ns;
        EXPECT_EQ(commands_of(catalogues.at(ns)).size(), count) << ns;
    }
}

TEST(GrantCatalogues, EveryCommandHasExactlyAnAllowAndADenyPermission) {
    for (const auto& [ns, catalog] : grant_catalogues()) {
        for (const std::string& command : commands_of(catalog)) {
            // Permission identifiers use hyphens where commands use underscores: open_url has to
            // be found as allow-open-url and deny-open-url.
            std::string suffix = command;
            std::ranges::replace(suffix, '_', '-');
            const auto allow = catalog.permissions.find("allow-" + suffix);
            const auto deny = catalog.permissions.find("deny-" + suffix);
            // These two must be fatal, because the lines after them dereference the iterators.
            ASSERT_NE(allow, catalog.permissions.end()) << ns << " " << command;
            ASSERT_NE(deny, catalog.permissions.end()) << ns << " " << command;
            EXPECT_EQ(allow->second.commands_allowed, std::vector<std::string>{command});
            EXPECT_TRUE(allow->second.commands_denied.empty());
            EXPECT_EQ(deny->second.commands_denied, std::vector<std::string>{command});
            EXPECT_TRUE(deny->second.commands_allowed.empty());
        }
        // No catalogue defines a named set, so the default set is the only one that an identifier
        // can expand to.
        EXPECT_TRUE(catalog.sets.empty()) << ns;
        ASSERT_TRUE(catalog.default_set.has_value()) << ns;
        EXPECT_EQ(catalog.default_set->identifier, "default");
    }
}

TEST(GrantCatalogues, OnlyTheOpenerDefaultUrlsCarryScopeData) {
    const GrantCatalogues catalogues = grant_catalogues();
    for (const auto& [ns, catalog] : catalogues) {
        for (const auto& [id, grant] : catalog.permissions) {
            EXPECT_EQ(grant.identifier, id);
            EXPECT_FALSE(grant.description.has_value());
            EXPECT_FALSE(grant.platforms.has_value());
            // The one permission allowed to carry scope data is left out here and checked in full
            // after the loop.
            if (ns == "opener" && id == "allow-default-urls") {
                continue;
            }
            EXPECT_FALSE(grant.scope_allow.has_value()) << ns << " " << id;
            EXPECT_FALSE(grant.scope_deny.has_value()) << ns << " " << id;
        }
    }
    const NamedGrant& urls = catalogues.at("opener").permissions.at("allow-default-urls");
    // With no commands on either side, the resolver files this permission's scope data under the
    // whole plug-in instead of tying it to a command.
    EXPECT_TRUE(urls.commands_allowed.empty());
    EXPECT_TRUE(urls.commands_denied.empty());
    ASSERT_TRUE(urls.scope_allow.has_value());
    // The list is turned into one JSON array for the comparison, so the order of the four entries
    // counts as well as their content.
    EXPECT_EQ(ScopeItem(*urls.scope_allow),
              ScopeItem::parse(R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
    EXPECT_FALSE(urls.scope_deny.has_value());
}

TEST(GrantCatalogues, DefaultSetsInTheirOrder) {
    const GrantCatalogues catalogues = grant_catalogues();
    const auto default_of = [&](const std::string& ns) { return catalogues.at(ns).default_set->permissions; };
    using Ids = std::vector<std::string>;
    // These are full names because they point into other namespaces; the sets below use bare
    // identifiers, which belong to their own namespace. "core:path:default" splits at its last
    // colon into the namespace "core:path" and the set "default".
    EXPECT_EQ(default_of("core"), (Ids{"core:path:default", "core:event:default", "core:window:default",
                                       "core:webview:default", "core:app:default", "core:image:default",
                                       "core:resources:default", "core:menu:default", "core:tray:default"}));
    EXPECT_EQ(default_of("core:event"), (Ids{"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"}));
    EXPECT_EQ(default_of("opener"), (Ids{"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}));
    EXPECT_EQ(default_of("deep-link"), (Ids{"allow-get-current"}));
    EXPECT_EQ(default_of("core:window"),
              (Ids{"allow-get-all-windows", "allow-scale-factor", "allow-inner-position", "allow-outer-position",
                   "allow-inner-size", "allow-outer-size", "allow-is-fullscreen", "allow-is-minimized",
                   "allow-is-maximized", "allow-is-focused", "allow-is-decorated", "allow-is-resizable",
                   "allow-is-maximizable", "allow-is-minimizable", "allow-is-closable", "allow-is-visible",
                   "allow-is-enabled", "allow-title", "allow-current-monitor", "allow-primary-monitor",
                   "allow-monitor-from-point", "allow-available-monitors", "allow-cursor-position", "allow-theme",
                   "allow-is-always-on-top", "allow-activity-name", "allow-scene-identifier",
                   "allow-internal-toggle-maximize"}));
    EXPECT_EQ(default_of("core:menu"),
              (Ids{"allow-new", "allow-append", "allow-prepend", "allow-insert", "allow-remove", "allow-remove-at",
                   "allow-items", "allow-get", "allow-popup", "allow-create-default", "allow-set-as-app-menu",
                   "allow-set-as-window-menu", "allow-text", "allow-set-text", "allow-is-enabled",
                   "allow-set-enabled", "allow-set-accelerator", "allow-set-as-windows-menu-for-nsapp",
                   "allow-set-as-help-menu-for-nsapp", "allow-is-checked", "allow-set-checked", "allow-set-icon"}));
    // Every identifier of a namespace's own set names one of its permissions.
    for (const auto& [ns, catalog] : catalogues) {
        // The entries of "core" name the default sets of other namespaces, so they would not be
        // found among its own permissions.
        if (ns == "core") {
            continue;
        }
        for (const std::string& id : catalog.default_set->permissions) {
            EXPECT_TRUE(catalog.permissions.contains(id)) << ns << " " << id;
        }
    }
}

TEST(ResolvedTables, AreWhatTheCataloguesAndCapabilitiesGive) {
    // Derives the tables afresh from the grants, so that the written ones are compared with a
    // result that does not depend on them.
    const auto derived = resolve_grants(grant_catalogues(), shell_capabilities(kAppHost));
    ASSERT_TRUE(derived.has_value()) << derived.error();
    const ResolvedTables written = resolved_tables(kAppHost);

    // Compare key by key first, so that a difference names the key.
    for (const auto& [key, rules] : derived->allowed) {
        // Fatal, since at() on the next line would throw for an absent key.
        ASSERT_TRUE(written.allowed.contains(key)) << "granted but not written out: " << key;
        EXPECT_EQ(written.allowed.at(key), rules) << key;
    }
    // The opposite direction finds keys that were written out although no capability grants them.
    for (const auto& [key, rules] : written.allowed) {
        EXPECT_TRUE(derived->allowed.contains(key)) << "written out but not granted: " << key;
    }
    // The loops above look at the allowed keys only; this comparison also covers denials and
    // scopes.
    EXPECT_EQ(*derived, written);
}

TEST(ResolvedTables, GrantTheReviewedKeysToLocalPagesAndFourToTheRemoteApplication) {
    const ResolvedTables tables = resolved_tables(kAppHost);
    // A rule without a remote_url is a local one. Both expected rules name the window "main" and
    // carry no web-view labels and no scope id.
    const UncompiledRule local{.window_labels = {"main"}};
    const UncompiledRule remote{.remote_url = "https://" + kAppHost, .window_labels = {"main"}};
    // Only these keys may be used by the remote application. Adding one here also changes the line
    // expected for it in the text list.
    const std::set<std::string> two_rule_keys = {"plugin:window|close", "plugin:window|minimize",
                                                 "plugin:window|start_dragging", "plugin:window|toggle_maximize"};

    std::set<std::string> granted;
    for (const auto& [key, rules] : tables.allowed) {
        // The suffix is chosen from the key alone, so this comparison proves the set of keys; the
        // loop after it proves that the rules really are as the suffix says.
        granted.insert(key + (two_rule_keys.contains(key) ? " local remote" : " local"));
    }
    EXPECT_EQ(difference_from_review(reviewed_grant_lines(), granted), "")
        << "the tables differ from tests/access/reviewed_grants.txt";
    for (const auto& [key, rules] : tables.allowed) {
        if (two_rule_keys.contains(key)) {
            // The local rule has to come first, because the vectors are compared in order.
            EXPECT_EQ(rules, (std::vector<UncompiledRule>{local, remote})) << key;
        } else {
            EXPECT_EQ(rules, std::vector<UncompiledRule>{local}) << key;
        }
    }
    std::map<std::string, int> per_plugin;
    for (const auto& [key, rules] : tables.allowed) {
        // Cuts out the plug-in name between the prefix "plugin:", which is 7 characters long, and
        // the bar. In "plugin:window|close" the bar is at index 13, so 13 - 7 = 6 characters are
        // taken: "window".
        ++per_plugin[key.substr(7, key.find('|') - 7)];
    }
    // "opener" has two keys although its default set lists three identifiers, because
    // allow-default-urls holds scope data but no command and so produces no key.
    EXPECT_EQ(per_plugin, (std::map<std::string, int>{{"app", 8}, {"deep-link", 1}, {"event", 4}, {"image", 5},
                                                      {"menu", 22}, {"opener", 2}, {"path", 8}, {"resources", 1},
                                                      {"tray", 12}, {"webview", 4}, {"window", 32}}));
    EXPECT_TRUE(tables.denied.empty());
    EXPECT_TRUE(tables.command_scopes.empty());
    // The size is asserted first, so that "opener" is known to be the only plug-in with global
    // scope data.
    ASSERT_EQ(tables.global_scopes.size(), 1u);
    const ScopeLists& opener = tables.global_scopes.at("opener");
    EXPECT_EQ(ScopeItem(opener.allow),
              ScopeItem::parse(R"([{"url":"mailto:*"},{"url":"tel:*"},{"url":"http://*"},{"url":"https://*"}])"));
    EXPECT_TRUE(opener.deny.empty());
}

TEST(ResolvedTables, ResolverRefusesUnknownGrants) {
    const GrantCatalogues catalogues = grant_catalogues();
    // Builds a single capability for the window "main" with one permission, so that the outcome
    // depends on that identifier alone.
    const auto with_permission = [](std::string id) {
        return std::vector<Capability>{Capability{.identifier = "test", .window_labels = {"main"},
                                                  .permissions = {std::move(id)}}};
    };
    // The namespace exists here, but it has no such permission.
    EXPECT_FALSE(resolve_grants(catalogues, with_permission("core:window:allow-fly")).has_value());
    // The namespace is called "core:tray"; the short plug-in name is not accepted in its place.
    EXPECT_FALSE(resolve_grants(catalogues, with_permission("tray:default")).has_value());
    // "core" is found, but "special" is neither a set nor a permission in it.
    EXPECT_FALSE(resolve_grants(catalogues, with_permission("core:special")).has_value());
    // Denying permissions resolve like allowing ones; their commands go to the denied table.
    EXPECT_TRUE(resolve_grants(catalogues, with_permission("core:window:deny-close")).has_value());
}

TEST(AccessTables, CarryTheResolvedTablesCompiled) {
    const AccessTables& tables = shell_tables();
    const ResolvedTables written = resolved_tables(kAppHost);
    EXPECT_EQ(tables.catalogues, grant_catalogues());
    EXPECT_FALSE(tables.app_commands_guarded);
    EXPECT_TRUE(tables.denied.empty());
    EXPECT_TRUE(tables.command_scopes.empty());
    EXPECT_EQ(tables.global_scopes, written.global_scopes);
    // With equal sizes, finding each written key below also rules out extra keys in the compiled
    // tables.
    ASSERT_EQ(tables.allowed.size(), written.allowed.size());
    for (const auto& [key, uncompiled] : written.allowed) {
        const auto& rules = tables.allowed.at(key);
        // Rules are compared by index, so compiling must neither drop nor reorder them.
        ASSERT_EQ(rules.size(), uncompiled.size()) << key;
        for (std::size_t i = 0; i < rules.size(); ++i) {
            EXPECT_EQ(rules[i].window_labels, uncompiled[i].window_labels);
            EXPECT_EQ(rules[i].webview_labels, uncompiled[i].webview_labels);
            EXPECT_EQ(rules[i].scope_id, uncompiled[i].scope_id);
            // A written rule with an address must have become a remote context that keeps the text
            // and has a compiled pattern; one without an address must have become a local context.
            if (uncompiled[i].remote_url) {
                const auto* remote = std::get_if<RemoteContext>(&rules[i].context);
                ASSERT_NE(remote, nullptr) << key;
                EXPECT_EQ(remote->source, *uncompiled[i].remote_url);
                EXPECT_NE(remote->pattern, nullptr);
            } else {
                EXPECT_TRUE(is_local(rules[i].context)) << key;
            }
        }
    }
}

}  // namespace
}  // namespace kestrona::access::testing
