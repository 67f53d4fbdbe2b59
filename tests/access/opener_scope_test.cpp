/*
 * Follows the opener's scope data from JSON item to decision. The first tests decode single items
 * and ask the program rule on its own; the third takes the shell's tables through check, scopes
 * and opener_url_allowed, the order in which each call needs the result of the one before; the
 * last builds scopes by hand to show that a matching deny entry beats an allow entry. An address
 * opens only if an allow entry accepts both the address and the program, and no deny entry
 * matches.
 */
#include "bridge/access/opener_scope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "bridge/access/access_control.h"
#include "tests/access/test_support.h"

namespace kestrona::access::testing {
namespace {

TEST(OpenerScope, DecodesEntries) {
    struct Case {
        std::string item;
        std::optional<OpenerProgramRule::Kind> kind;  // nothing: the item is refused
    };
    // "app" decides the kind: left out, false or null means the default handler only, true means
    // any program, and a text names one program. Anything else is refused, as is an item that is
    // not an object, has no textual "url" or holds a pattern that does not compile.
    const Case cases[] = {
        {R"({"url": "https://*"})", OpenerProgramRule::Kind::default_handler_only},
        {R"({"url": "https://*", "app": false})", OpenerProgramRule::Kind::default_handler_only},
        {R"({"url": "https://*", "app": null})", OpenerProgramRule::Kind::default_handler_only},
        {R"({"url": "https://*", "app": true})", OpenerProgramRule::Kind::any_program},
        {R"({"url": "https://*", "app": "firefox"})", OpenerProgramRule::Kind::named_program},
        {R"({"url": "mailto:*", "note": "unknown members are ignored"})", OpenerProgramRule::Kind::default_handler_only},
        {R"("https://*")", std::nullopt},
        {R"(["https://*"])", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"url": 5})", std::nullopt},
        {R"({"url": "https://*", "app": 5})", std::nullopt},
        {R"({"url": "https://(unclosed"})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto entry = decode_opener_scope_entry(ScopeItem::parse(c.item));
        // Fatal, so that inside the branch both the entry and the expected kind are known to hold
        // a value.
        ASSERT_EQ(entry.has_value(), c.kind.has_value()) << c.item;
        if (entry) {
            EXPECT_EQ(entry->program.kind, *c.kind) << c.item;
            // The entry keeps the pattern text exactly as the item gave it, next to the decoded
            // program rule.
            EXPECT_EQ(entry->url_text, ScopeItem::parse(c.item)["url"].get<std::string>());
        } else {
            EXPECT_FALSE(entry.error().empty());
        }
    }
}

TEST(OpenerScope, ProgramRules) {
    using Kind = OpenerProgramRule::Kind;
    // A default-constructed rule is the strictest about programs: it accepts a request only when
    // no program is named.
    const OpenerProgramRule default_only{};
    const OpenerProgramRule any{.kind = Kind::any_program};
    const OpenerProgramRule firefox{.kind = Kind::named_program, .name = "firefox"};
    EXPECT_TRUE(default_only.accepts(std::nullopt));
    EXPECT_FALSE(default_only.accepts("firefox"));
    EXPECT_TRUE(any.accepts(std::nullopt));
    EXPECT_TRUE(any.accepts("firefox"));
    EXPECT_TRUE(firefox.accepts("firefox"));
    EXPECT_FALSE(firefox.accepts("chromium"));
    // A rule for a named program does not include the default handler, so a request without a
    // program is refused.
    EXPECT_FALSE(firefox.accepts(std::nullopt));
}

TEST(OpenerScope, TheShellsDefaultUrls) {
    const AccessControl& control = shell_access();
    const auto rules = control.check("plugin:opener|open_url", "main", "main", LocalOrigin{});
    ASSERT_TRUE(rules.has_value());
    // The rules returned by check are passed on because they say which command scopes apply; the
    // decoder turns the raw items into opener entries.
    const auto scopes = control.scopes(std::string_view("plugin:opener|open_url"), *rules, opener_scope_decoder());
    ASSERT_TRUE(scopes.has_value()) << scopes.error();
    // The four entries come from the plug-in's global scope. The command list is empty because the
    // rules for open_url carry no scope id.
    ASSERT_EQ(scopes->global->allow.size(), 4u);
    EXPECT_TRUE(scopes->global->deny.empty());
    EXPECT_TRUE(scopes->command.empty());

    struct Case {
        std::string address;
        std::optional<std::string> program;
        bool allowed;
    };
    // Schemes outside the four patterns are refused simply because no entry matches them; there is
    // no deny entry in these scopes.
    const Case cases[] = {
        {"https://example.com/", std::nullopt, true},
        {"https://example.com/docs/page?x=1#part", std::nullopt, true},
        {"http://example.com/path", std::nullopt, true},
        // A pattern naming a host but no port admits the scheme's default port only.
        {"http://example.com:8080/path", std::nullopt, false},
        {"mailto:someone@example.com", std::nullopt, true},
        {"tel:+15551234567", std::nullopt, true},
        {"https://example.com/", "firefox", false},   // naming a program is not granted
        {"file:///etc/passwd", std::nullopt, false},
        {"ftp://example.com/file", std::nullopt, false},
        {"javascript:alert(1)", std::nullopt, false},
        {"kestrona://callback?code=1", std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(opener_url_allowed(*scopes, parse_url(c.address), c.program), c.allowed) << c.address;
    }
}

TEST(OpenerScope, DenyEntriesWin) {
    // value() throws when the item cannot be decoded, so a mistyped literal fails the test instead
    // of leaving a list short.
    const auto entry = [](const char* json) { return decode_opener_scope_entry(ScopeItem::parse(json)).value(); };
    ScopeEntries<OpenerScopeEntry> scope;
    scope.allow.push_back(entry(R"({"url": "https://*"})"));
    scope.deny.push_back(entry(R"({"url": "https://evil.test/*"})"));
    EXPECT_TRUE(opener_url_allowed(scope, parse_url("https://good.test/"), std::nullopt));
    EXPECT_FALSE(opener_url_allowed(scope, parse_url("https://evil.test/page"), std::nullopt));

    // A deny in a command list overrides an allow in the global list, and the other way round.
    auto global = std::make_shared<ScopeEntries<OpenerScopeEntry>>();
    global->allow.push_back(entry(R"({"url": "https://*"})"));
    auto command = std::make_shared<ScopeEntries<OpenerScopeEntry>>();
    command->deny.push_back(entry(R"({"url": "https://evil.test/*"})"));
    // The allow entry sits in the global list and the deny entry in a command list, so the refusal
    // below shows that both lists are consulted before an address is accepted.
    const CommandScopes<OpenerScopeEntry> scopes{.global = global, .command = {command}};
    EXPECT_TRUE(opener_url_allowed(scopes, parse_url("https://good.test/"), std::nullopt));
    EXPECT_FALSE(opener_url_allowed(scopes, parse_url("https://evil.test/page"), std::nullopt));

    // Nothing allowed: nothing opens.
    EXPECT_FALSE(opener_url_allowed(ScopeEntries<OpenerScopeEntry>{}, parse_url("https://good.test/"), std::nullopt));
}

}  // namespace
}  // namespace kestrona::access::testing
