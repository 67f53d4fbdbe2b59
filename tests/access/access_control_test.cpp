/*
 * Tests how access control decides on commands and hands out decoded scope entries. Most tests
 * build a control from the same small tables and pass it a decoder that counts its calls, so the
 * count shows whether lists were decoded again or reused. Global scopes are looked up by the
 * command's plug-in, command scopes by the ids in the rules passed in. The gate test uses the
 * shared shell tables instead.
 */
#include "bridge/access/access_control.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "bridge/access/command_key.h"
#include "tests/access/test_support.h"

namespace kestrona::access::testing {
namespace {

// A minimal entry form: the text of an item's "name" member.
struct NameEntry {
    std::string name;
};

// Decodes {"name": text}; counts its calls so that tests can see the cache at work.
ScopeDecoder<NameEntry> counting_decoder(std::atomic<int>& calls) {
    // The counter is captured by reference and must outlive the decoder. It goes up before the
    // item is checked, so failed decodes count as well.
    return [&calls](const ScopeItem& item) -> std::expected<NameEntry, std::string> {
        ++calls;
        // The checks run left to right, so the member is read only from an object that has it.
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
            return std::unexpected("expected an object with a name");
        }
        return NameEntry{item["name"].get<std::string>()};
    };
}

ScopeItem named(std::string name) { return ScopeItem::object({{"name", std::move(name)}}); }

std::vector<std::string> names(const std::vector<NameEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        out.push_back(entry.name);
    }
    return out;
}

// The call counts in the tests rest on these tables: "demo" holds three entries over both lists,
// so decoding it once costs three calls. In "broken" a valid entry comes before the number 42,
// which the decoder rejects, so one bad entry has to fail the whole list.
AccessTables tables_with_scopes() {
    AccessTables tables;
    tables.global_scopes["demo"] = ScopeLists{.allow = {named("a"), named("b")}, .deny = {named("c")}};
    tables.global_scopes[std::string(kAppScopeKey)] = ScopeLists{.allow = {named("app")}};
    tables.global_scopes["broken"] = ScopeLists{.allow = {named("fine"), ScopeItem(42)}};
    tables.command_scopes[7] = ScopeLists{.allow = {named("seven")}};
    tables.command_scopes[9] = ScopeLists{.deny = {named("nine")}};
    return tables;
}

TEST(AccessControl, GateUsesTheTables) {
    const AccessControl& control = shell_access();
    const url::Url page = parse_url("https://" + kAppHost + "/login");
    EXPECT_TRUE(std::holds_alternative<PassWithRules>(
        control.gate("plugin:window|start_dragging", page, "main", "main")));
    const GateVerdict refused = control.gate("plugin:window|maximize", page, "main", "main");
    // Asserted rather than expected, because std::get on the next line throws if the verdict holds
    // another alternative.
    ASSERT_TRUE(std::holds_alternative<Refused>(refused));
    EXPECT_EQ(std::get<Refused>(refused).message, "Command plugin:window|maximize not allowed by ACL");
    EXPECT_TRUE(control.check("plugin:window|close", "main", "main", LocalOrigin{}).has_value());
}

TEST(AccessControl, GlobalScopesAreDecodedOnceAndKept) {
    const AccessControl control(tables_with_scopes());
    std::atomic<int> calls = 0;
    const auto decode = counting_decoder(calls);

    // The empty rule list means no command scopes, which leaves only the global ones to be
    // counted.
    const auto first = control.scopes<NameEntry>("plugin:demo|run", {}, decode);
    ASSERT_TRUE(first.has_value()) << first.error();
    ASSERT_NE(first->global, nullptr);
    EXPECT_EQ(names(first->global->allow), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(names(first->global->deny), (std::vector<std::string>{"c"}));
    EXPECT_TRUE(first->command.empty());
    EXPECT_EQ(calls, 3);

    // Another command of the same plug-in reuses the decoded lists.
    const auto second = control.scopes<NameEntry>("plugin:demo|other", {}, decode);
    ASSERT_TRUE(second.has_value());
    // Compares the pointers, not the contents: both results must share one decoded object.
    EXPECT_EQ(second->global, first->global);
    EXPECT_EQ(calls, 3);
}

// Each case pairs a command with the allow list of the owner its name leads to. The
// "plugin:Demo|run" case shows that the lookup is case-sensitive, since "demo" does have entries.
TEST(AccessControl, GlobalScopeOwners) {
    const AccessControl control(tables_with_scopes());
    std::atomic<int> calls = 0;
    const auto decode = counting_decoder(calls);
    struct Case {
        std::string command;
        std::vector<std::string> allow;
    };
    const Case cases[] = {
        {"plugin:demo|run", {"a", "b"}},
        {"plugin:demo", {"a", "b"}},           // no "|": the whole rest names the plug-in
        {"greet", {"app"}},                    // application commands use "__app-acl__"
        {"plugin:window|close", {}},           // a plug-in without scope data gets empty lists
        {"plugin:Demo|run", {}},
    };
    for (const auto& c : cases) {
        const auto scopes = control.scopes<NameEntry>(c.command, {}, decode);
        ASSERT_TRUE(scopes.has_value()) << c.command;
        // The global pointer is followed even for owners without scope data, so this also relies
        // on it being set to empty lists rather than left null.
        EXPECT_EQ(names(scopes->global->allow), c.allow) << c.command;
    }
}

TEST(AccessControl, CommandScopesComeFromTheAdmittingRules) {
    const AccessControl control(tables_with_scopes());
    std::atomic<int> calls = 0;
    const auto decode = counting_decoder(calls);
    // The ids are deliberately out of numeric order, with a rule without an id between them. The
    // result must follow the rules' order, 9 then 7, and the middle rule must add no element,
    // hence the size of 2.
    const std::vector<CommandRule> rules = {
        CommandRule{.context = LocalContext{}, .window_labels = {"main"}, .scope_id = 9},
        CommandRule{.context = LocalContext{}, .window_labels = {"main"}},
        CommandRule{.context = LocalContext{}, .window_labels = {"main"}, .scope_id = 7},
    };
    const auto scopes = control.scopes<NameEntry>("plugin:demo|run", rules, decode);
    ASSERT_TRUE(scopes.has_value()) << scopes.error();
    ASSERT_EQ(scopes->command.size(), 2u);
    EXPECT_EQ(names(scopes->command[0]->deny), std::vector<std::string>{"nine"});
    EXPECT_EQ(names(scopes->command[1]->allow), std::vector<std::string>{"seven"});
}

TEST(AccessControl, DecodingFailureFailsTheCommandOnly) {
    const AccessControl control(tables_with_scopes());
    std::atomic<int> calls = 0;
    const auto decode = counting_decoder(calls);

    const auto broken = control.scopes<NameEntry>("plugin:broken|run", {}, decode);
    ASSERT_FALSE(broken.has_value());
    EXPECT_EQ(broken.error(), "error deserializing scope: expected an object with a name");
    // A failure is not kept: the next request decodes again and fails again.
    const int after_first = calls;
    // The decoder has to run again here, so the comparison below asks only for a higher count and
    // does not depend on how many items are decoded before the failure.
    EXPECT_FALSE(control.scopes<NameEntry>("plugin:broken|run", {}, decode).has_value());
    EXPECT_GT(calls, after_first);
    // Other plug-ins are unaffected.
    EXPECT_TRUE(control.scopes<NameEntry>("plugin:demo|run", {}, decode).has_value());

    // The rule points at scope 7, where a plain string is added after the valid "seven" entry. The
    // global lists of "demo" decode without error, so the failure can only come from the command
    // scope.
    const std::vector<CommandRule> rules = {CommandRule{.context = LocalContext{}, .scope_id = 7}};
    AccessTables bad_command_scope = tables_with_scopes();
    bad_command_scope.command_scopes[7].allow.push_back(ScopeItem("not an object"));
    // The tables are moved in, so the bad entry has to be added before this line.
    const AccessControl strict(std::move(bad_command_scope));
    const auto failed = strict.scopes<NameEntry>("plugin:demo|run", rules, decode);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), "error deserializing scope: expected an object with a name");
}

// Four threads make 200 requests each against one control. However the first requests overlap, the
// 800 requests together may cost only the three decoder calls of a single pass over "demo".
TEST(AccessControl, ScopesAreSafeToRetrieveFromSeveralThreads) {
    const AccessControl control(tables_with_scopes());
    std::atomic<int> calls = 0;
    const auto decode = counting_decoder(calls);
    const url::Url page = parse_url("bridge://localhost/");
    // Threads only count failures in an atomic; the expectation is checked once on the main
    // thread.
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                const auto scopes = control.scopes<NameEntry>("plugin:demo|run", {}, decode);
                if (!scopes || scopes->global->allow.size() != 2) {
                    ++failures;
                }
                (void)control.gate("plugin:demo|run", page, "main", "main");
            }
        });
    }
    // Every thread uses locals of this test by reference, so all must be joined before the totals
    // are read and the locals go away.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(calls, 3) << "the global lists are decoded exactly once";
}

}  // namespace
}  // namespace kestrona::access::testing
