/*
 * Exercises check_command_access, which takes access tables, a command key, a window label, a
 * web-view label and the caller's origin, and gives back the rules that admit the call or no
 * value. The first three tests build small tables by hand, so that each outcome can be traced to a
 * rule, while the last one asks the shell's own tables. Together they pin that matching rules keep
 * their table order, that either label can admit a caller, and that a denial for the caller's
 * origin beats every allowance.
 */
#include "bridge/access/command_access.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/access/test_support.h"

namespace kestrona::access::testing {
namespace {

// With the web-view list left empty, such a rule can admit a caller through its window label
// alone.
CommandRule local_rule(std::vector<std::string> windows, std::vector<std::string> webviews = {}) {
    return CommandRule{.context = LocalContext{}, .window_labels = std::move(windows),
                       .webview_labels = std::move(webviews)};
}

// EXPECT_TRUE records a pattern that does not compile but lets the function go on, so the result
// is dereferenced only when it holds a value; otherwise the rule carries a null pattern.
CommandRule remote_rule(const std::string& pattern, std::vector<std::string> windows) {
    auto compiled = urlpattern::compile_remote_pattern(pattern);
    EXPECT_TRUE(compiled.has_value()) << pattern;
    std::shared_ptr<const urlpattern::UrlPattern> shared;
    if (compiled) {
        shared = std::make_shared<const urlpattern::UrlPattern>(std::move(*compiled));
    }
    // The source keeps the pattern text as written, and the tests read it back to tell which
    // remote rule was returned.
    return CommandRule{.context = RemoteContext{.pattern = shared, .source = pattern},
                       .window_labels = std::move(windows)};
}

const RequestOrigin kLocal = LocalOrigin{};

RequestOrigin remote(std::string_view address) { return RemoteOrigin{parse_url(address)}; }

TEST(CheckCommandAccess, KeepsMatchingRulesInTableOrder) {
    AccessTables tables;
    tables.allowed["plugin:demo|run"] = {
        local_rule({"main"}),
        remote_rule("https://a.test", {"main"}),
        local_rule({"m*"}),
        remote_rule("https://*.test", {"main"}),
    };
    const auto local = check_command_access(tables, "plugin:demo|run", "main", "main", kLocal);
    ASSERT_TRUE(local.has_value());
    ASSERT_EQ(local->size(), 2u);
    EXPECT_EQ((*local)[0].window_labels, std::vector<std::string>{"main"});
    EXPECT_EQ((*local)[1].window_labels, std::vector<std::string>{"m*"});

    const auto from_a = check_command_access(tables, "plugin:demo|run", "main", "main", remote("https://a.test/x"));
    ASSERT_TRUE(from_a.has_value());
    ASSERT_EQ(from_a->size(), 2u);
    EXPECT_EQ(std::get<RemoteContext>((*from_a)[0].context).source, "https://a.test");
    EXPECT_EQ(std::get<RemoteContext>((*from_a)[1].context).source, "https://*.test");

    const auto from_b = check_command_access(tables, "plugin:demo|run", "main", "main", remote("https://b.test/"));
    ASSERT_TRUE(from_b.has_value());
    ASSERT_EQ(from_b->size(), 1u);
    EXPECT_EQ(std::get<RemoteContext>((*from_b)[0].context).source, "https://*.test");

    // An origin that no rule matches and a key that is not in the table both give no value, not an
    // empty list.
    EXPECT_FALSE(check_command_access(tables, "plugin:demo|run", "main", "main", remote("https://b.example/")));
    EXPECT_FALSE(check_command_access(tables, "plugin:demo|other", "main", "main", kLocal));
}

TEST(CheckCommandAccess, WebViewLabelsAreTriedBeforeWindowLabels) {
    AccessTables tables;
    // The star may stand for nothing, so "panel-" is admitted too, while "Panel-1" fails on its
    // capital letter.
    tables.allowed["plugin:demo|run"] = {local_rule({"main"}, {"panel-*"})};
    struct Case {
        std::string window;
        std::string webview;
        bool admitted;
    };
    const Case cases[] = {
        {"main", "anything", true},    // the window label admits it
        {"other", "panel-1", true},    // the web-view label admits it in any window
        {"other", "panel-", true},
        {"other", "Panel-1", false},
        {"other", "other", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_command_access(tables, "plugin:demo|run", c.window, c.webview, kLocal).has_value(), c.admitted)
            << c.window << "/" << c.webview;
    }
}

TEST(CheckCommandAccess, ADenialMatchingTheCallerWins) {
    AccessTables tables;
    // These two rules admit both callers by themselves, so a refusal below can come only from the
    // denied list.
    tables.allowed["plugin:demo|run"] = {local_rule({"main"}), remote_rule("https://a.test", {"main"})};
    // Denials look at the caller only, not at labels: this one names another window yet refuses.
    tables.denied["plugin:demo|run"] = {remote_rule("https://a.test", {"elsewhere"})};

    EXPECT_FALSE(check_command_access(tables, "plugin:demo|run", "main", "main", remote("https://a.test/")));
    EXPECT_TRUE(check_command_access(tables, "plugin:demo|run", "main", "main", kLocal));

    // The assignment replaces the earlier denial, so the roles swap: now the local caller is
    // refused and the remote one gets through.
    tables.denied["plugin:demo|run"] = {local_rule({"elsewhere"})};
    EXPECT_FALSE(check_command_access(tables, "plugin:demo|run", "main", "main", kLocal));
    EXPECT_TRUE(check_command_access(tables, "plugin:demo|run", "main", "main", remote("https://a.test/")));
}

TEST(CheckCommandAccess, RemoteRuleOfTheShellAcceptsOnlyTheApplicationHost) {
    const AccessTables& tables = shell_tables();
    struct Case {
        std::string address;
        bool admitted;
    };
    // Path, query, fragment and user part leave the match alone, while scheme, host and port
    // decide it. The pattern names no port, which leaves only the default one of https, so 444 is
    // refused.
    const Case cases[] = {
        {"https://" + kAppHost, true},
        {"https://" + kAppHost + "/", true},
        {"https://" + kAppHost + "/deep/path/?q=1&r=2#frag", true},
        {"https://u@" + kAppHost + "/", true},
        {"https://" + kAppHost + ":444/", false},
        {"http://" + kAppHost + "/", false},
        {"https://sub." + kAppHost + "/", false},
        {"https://" + kAppHost + "./", false},  // the trailing-dot host is another host text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(check_command_access(tables, "plugin:window|start_dragging", "main", "main", remote(c.address))
                      .has_value(),
                  c.admitted)
            << c.address;
    }
}

}  // namespace
}  // namespace kestrona::access::testing
