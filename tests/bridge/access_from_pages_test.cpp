// Access control as pages meet it through the real transport: the remote application may call
// exactly the four window keys, a page of the bridge's own scheme the 99 keys of the allowed
// table, and every other key is refused with "Command " + key + " not allowed by ACL" before any
// plug-in runs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/access/reviewed_grants.h"
#include "tests/bridge/shared_fixture.h"

namespace kestrona::bridgetest {
namespace {

using nlohmann::json;

const std::set<std::string> kRemoteKeys = {"plugin:window|close", "plugin:window|minimize",
                                           "plugin:window|start_dragging", "plugin:window|toggle_maximize"};

// Keys no table names, each refused from any origin.
const std::vector<std::string> kUnlistedKeys = {
    "plugin:Window|close",          // plug-in names are case-sensitive
    "plugin:window",                // no "|": the empty command of plug-in "window"
    "plugin:window|close|again",    // a second "|" keeps the key from matching "close"
    "plugin:window|set_title",      // a real window command no default grants
    "plugin:window|maximize",
    "plugin:opener|open_path",
    "plugin:tray|new_tray",
    "plugin:nowhere|anything",
    "not_a_plugin_command",         // an application command: remote origins are always checked
};

class BridgeAccessTest : public SharedBridgeTest {
protected:
    std::vector<std::string> catalogue_keys() const {
        std::vector<std::string> keys;
        for (const auto& [key, rules] : fixture_->access().tables().allowed) keys.push_back(key);
        return keys;
    }

    // Invokes every key with an empty argument object, all at once, and returns key → {ok, value}.
    static std::map<std::string, json> invoke_all(TestPage& page, const std::vector<std::string>& keys) {
        const auto result = page.run(with_prelude("const keys = " + json(keys).dump() + R"JS(;
const outcomes = await Promise.all(keys.map((key) => settle(I.invoke(key, {}))));
const byKey = {};
keys.forEach((key, i) => { byKey[key] = outcomes[i]; });
return byKey;
)JS"));
        EXPECT_TRUE(result.has_value()) << result.error();
        std::map<std::string, json> outcomes;
        if (result) {
            for (const auto& [key, outcome] : result->items()) outcomes[key] = outcome;
        }
        return outcomes;
    }

    static json refusal(const std::string& key) { return {{"ok", false}, {"value", "Command " + key + " not allowed by ACL"}}; }
    static json echo(const std::string& plugin, const std::string& command) {
        return {{"ok", true}, {"value", {{"plugin", plugin}, {"command", command}, {"args", json::object()}}}};
    }

};

TEST_F(BridgeAccessTest, CatalogueHoldsTheReviewedKeys) {
    const auto keys = catalogue_keys();
    EXPECT_EQ(access::testing::difference_from_review(access::testing::reviewed_grant_keys(),
                                                      std::set<std::string>(keys.begin(), keys.end())),
              "");
}

TEST_F(BridgeAccessTest, RemoteOriginReachesTheFourWindowKeysAndIsRefusedEverythingElse) {
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_html(kPlainPage));

    auto keys = catalogue_keys();
    keys.insert(keys.end(), kUnlistedKeys.begin(), kUnlistedKeys.end());
    const auto outcomes = invoke_all(page, keys);
    ASSERT_EQ(outcomes.size(), keys.size());

    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        if (kRemoteKeys.contains(key)) {
            EXPECT_EQ(outcomes.at(key), echo("window", key.substr(key.find('|') + 1)));
        } else {
            EXPECT_EQ(outcomes.at(key), refusal(key));
        }
    }

    // Only the admitted commands ran, each once, in the main web view.
    std::multiset<std::string> reached;
    for (const auto& call : shared_bridge().calls.calls()) {
        EXPECT_EQ(call.webview_label, "main");
        reached.insert("plugin:" + call.plugin + "|" + call.command);
    }
    EXPECT_EQ(reached, std::multiset<std::string>(kRemoteKeys.begin(), kRemoteKeys.end()));
}

// The remote rule names one scheme, host and default port; the window must be "main".
struct RemoteVariant {
    const char* name;
    const char* page_address;
    const char* window_label;
};

class BridgeRemoteVariantTest : public BridgeAccessTest, public ::testing::WithParamInterface<RemoteVariant> {};

TEST_P(BridgeRemoteVariantTest, WindowKeysAreRefused) {
    const RemoteVariant& variant = GetParam();
    PageOptions options;
    options.window_label = variant.window_label;
    TestPage page(*fixture_, options);
    ASSERT_TRUE(page.load_html(kPlainPage, variant.page_address));

    const std::vector<std::string> keys(kRemoteKeys.begin(), kRemoteKeys.end());
    const auto outcomes = invoke_all(page, keys);
    for (const auto& key : keys) EXPECT_EQ(outcomes.at(key), refusal(key)) << key;
    EXPECT_TRUE(shared_bridge().calls.calls().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Origins, BridgeRemoteVariantTest,
    ::testing::Values(RemoteVariant{"ExplicitPort", "https://app.kestrona.test:8443/page", "main"},
                      RemoteVariant{"PlainHttp", "http://app.kestrona.test/page", "main"},
                      RemoteVariant{"SubDomain", "https://sub.app.kestrona.test/page", "main"},
                      RemoteVariant{"OtherHost", "https://other.kestrona.test/page", "main"},
                      RemoteVariant{"OtherWindow", "https://app.kestrona.test/page", "settings"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BridgeAccessTest, LocalOriginReachesEveryCatalogueKey) {
    fixture_->put_asset("local.html", std::string(kPlainPage));
    TestPage page(*fixture_);
    ASSERT_TRUE(page.load_uri("bridge://localhost/local.html"));
    ASSERT_EQ(page.run("return location.origin;").value_or(json()), "bridge://localhost");

    // The real event plug-in reads its first argument before anything else.
    const std::map<std::string, std::string> event_first_key = {
        {"listen", "event"}, {"unlisten", "event"}, {"emit", "event"}, {"emit_to", "target"}};

    auto keys = catalogue_keys();
    keys.insert(keys.end(), {"plugin:window|set_title", "plugin:Window|close"});
    const auto outcomes = invoke_all(page, keys);
    ASSERT_EQ(outcomes.size(), keys.size());

    std::set<std::string> echoed;
    for (const auto& key : keys) {
        SCOPED_TRACE(key);
        const auto bar = key.find('|');
        const std::string plugin = key.substr(7, bar - 7);
        const std::string command = key.substr(bar + 1);
        if (key == "plugin:window|set_title" || key == "plugin:Window|close") {
            EXPECT_EQ(outcomes.at(key), refusal(key));
        } else if (plugin == "tray") {
            EXPECT_EQ(outcomes.at(key), (json{{"ok", false}, {"value", "plugin tray not found"}}));
        } else if (plugin == "event") {
            EXPECT_EQ(outcomes.at(key), (json{{"ok", false},
                                              {"value", "command " + command + " missing required key " +
                                                            event_first_key.at(command)}}));
        } else {
            EXPECT_EQ(outcomes.at(key), echo(plugin, command));
            echoed.insert(key);
        }
    }
    // Every reviewed key but the tray's and the event plug-in's reached a stand-in, once.
    std::set<std::string> stand_in_keys;
    for (const auto& key : access::testing::reviewed_grant_keys()) {
        if (!key.starts_with("plugin:tray|") && !key.starts_with("plugin:event|")) stand_in_keys.insert(key);
    }
    EXPECT_EQ(echoed, stand_in_keys);
    EXPECT_EQ(shared_bridge().calls.calls().size(), stand_in_keys.size());
}

}  // namespace
}  // namespace kestrona::bridgetest
