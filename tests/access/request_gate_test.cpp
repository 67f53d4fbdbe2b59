/*
 * Runs the request gate over the shell's real access tables and checks its verdict for
 * combinations of command key, page address and window label. The tests build rows of input and
 * expected outcome and hand them to one checker, which parses the address, calls the gate and
 * compares the verdict. The first four work from hand-written rows; the last three walk the keys
 * of the allowed table, so a key added there is tried without a new row. The tables are only read,
 * so the tests need no particular order.
 */
#include "bridge/access/request_gate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/access/reviewed_grants.h"
#include "tests/access/test_support.h"

namespace kestrona::access::testing {
namespace {

// The two admitted outcomes share one verdict type, PassWithRules, and differ only in whether the
// rule it carries has a local context. The unchecked outcome stands for PassUnchecked, where the
// request passes with no rules attached to look at.
enum class Outcome { admitted_local, admitted_remote, refused, unchecked };

// Filled by position, so a row has to spell out both labels to reach the outcome behind them, even
// where they equal the defaults. The outcome has no default of its own.
struct GateCase {
    std::string name;
    std::string command;
    std::string origin;
    std::string window = "main";
    std::string webview = "main";
    Outcome outcome;
};

std::string start_page() { return "https://" + kAppHost + "/login?desktop=1&chrome=1&v=2.3.2"; }
// Has no path and no trailing slash, as a browser writes an Origin header, so rows can append a
// path such as "/a/b?c=d#e" directly.
std::string origin_header() { return "https://" + kAppHost; }

// Returns void because the ASSERT macros need it. A failed ASSERT leaves only this function, so
// the caller's loop goes on to its next row, and the trace names the row that failed.
void expect_outcome(const GateCase& c) {
    SCOPED_TRACE(c.name + ": " + c.command + " from " + c.origin + " in " + c.window + "/" + c.webview);
    // An address that does not parse is reported as a failure by parse_url itself, so a mistyped
    // row cannot pass merely because its empty address is refused.
    const GateVerdict verdict = gate_request(shell_tables(), c.command, parse_url(c.origin), c.window, c.webview);
    switch (c.outcome) {
        case Outcome::unchecked:
            EXPECT_TRUE(std::holds_alternative<PassUnchecked>(verdict));
            break;
        case Outcome::refused: {
            const auto* refused = std::get_if<Refused>(&verdict);
            ASSERT_NE(refused, nullptr);
            // The message is compared whole, with the key exactly as it was sent:
            // "plugin:window|maximize" gives "Command plugin:window|maximize not allowed by ACL".
            EXPECT_EQ(refused->message, "Command " + c.command + " not allowed by ACL");
            break;
        }
        case Outcome::admitted_local:
        case Outcome::admitted_remote: {
            const auto* passed = std::get_if<PassWithRules>(&verdict);
            // Stops here on another verdict type, since the lines below read through the pointer.
            ASSERT_NE(passed, nullptr);
            // A request is either local or remote, so exactly one of a key's rules admits it.
            ASSERT_EQ(passed->rules.size(), 1u);
            EXPECT_EQ(is_local(passed->rules[0].context), c.outcome == Outcome::admitted_local);
            // Compares the rule's own label list, not the window of the request, so a rule widened
            // to a second window fails here although the request is still admitted.
            EXPECT_EQ(passed->rules[0].window_labels, std::vector<std::string>{"main"});
            break;
        }
    }
}

// Admitted rows vary the parts of the address that must not matter: path, query, fragment, user
// information and a written-out default port. Refused rows keep the address fixed and vary the
// key, and include opener and double-click keys that a local page may call.
TEST(RequestGate, RemoteApplicationDrivesOnlyItsTitleBar) {
    const std::vector<GateCase> cases = {
        {"drag from the start page", "plugin:window|start_dragging", start_page(), "main", "main", Outcome::admitted_remote},
        {"minimise", "plugin:window|minimize", start_page(), "main", "main", Outcome::admitted_remote},
        {"toggle maximise", "plugin:window|toggle_maximize", start_page(), "main", "main", Outcome::admitted_remote},
        {"close", "plugin:window|close", start_page(), "main", "main", Outcome::admitted_remote},
        {"Origin header form", "plugin:window|start_dragging", origin_header(), "main", "main", Outcome::admitted_remote},
        {"any path, query and fragment", "plugin:window|close", origin_header() + "/a/b?c=d#e", "main", "main", Outcome::admitted_remote},
        {"user information", "plugin:window|close", "https://user:secret@" + kAppHost + "/", "main", "main", Outcome::admitted_remote},
        {"explicit default port", "plugin:window|close", "https://" + kAppHost + ":443/", "main", "main", Outcome::admitted_remote},
        {"web-view label does not matter", "plugin:window|close", start_page(), "main", "anything", Outcome::admitted_remote},
        {"maximise is not a title-bar command", "plugin:window|maximize", start_page(), "main", "main", Outcome::refused},
        {"set_title has no rule at all", "plugin:window|set_title", start_page(), "main", "main", Outcome::refused},
        {"the opener's page command", "plugin:opener|open_url", start_page(), "main", "main", Outcome::refused},
        {"deep link", "plugin:deep-link|get_current", start_page(), "main", "main", Outcome::refused},
        {"event bus", "plugin:event|listen", start_page(), "main", "main", Outcome::refused},
        {"drag-region double click", "plugin:window|internal_toggle_maximize", start_page(), "main", "main", Outcome::refused},
        {"tray", "plugin:tray|new", start_page(), "main", "main", Outcome::refused},
    };
    for (const auto& c : cases) {
        expect_outcome(c);
    }
}

// The opener and double-click keys refused to the remote page are admitted here, which shows that
// the two kinds of origin are matched against separate rules.
TEST(RequestGate, LocalPagesUseTheirOwnRules) {
    const std::vector<GateCase> cases = {
        {"close", "plugin:window|close", "bridge://localhost", "main", "main", Outcome::admitted_local},
        {"page path", "plugin:window|close", "bridge://localhost/index.html?x#y", "main", "main", Outcome::admitted_local},
        {"any port of the asset host", "plugin:window|close", "bridge://localhost:8080/", "main", "main", Outcome::admitted_local},
        {"opener", "plugin:opener|open_url", "bridge://localhost/", "main", "main", Outcome::admitted_local},
        {"double click", "plugin:window|internal_toggle_maximize", "bridge://localhost/", "main", "main", Outcome::admitted_local},
        {"no rule", "plugin:window|set_title", "bridge://localhost/", "main", "main", Outcome::refused},
        {"no rule in the opener either", "plugin:opener|open_path", "bridge://localhost/", "main", "main", Outcome::refused},
        {"asset host spelled in capitals is another host", "plugin:window|close", "bridge://LOCALHOST/", "main", "main", Outcome::refused},
    };
    for (const auto& c : cases) {
        expect_outcome(c);
    }
}

// The row with the capital prefix is tried from the remote page only: without the exact "plugin:"
// prefix the key counts as an application command, which a local page may call unchecked.
TEST(RequestGate, KeysAreExactCaseSensitiveTexts) {
    const std::vector<GateCase> cases = {
        {"capital plug-in name, remote", "plugin:Window|close", start_page(), "main", "main", Outcome::refused},
        {"capital plug-in name, local", "plugin:Window|close", "bridge://localhost/", "main", "main", Outcome::refused},
        {"capital command", "plugin:window|Close", "bridge://localhost/", "main", "main", Outcome::refused},
        {"capital prefix is an application command", "Plugin:window|close", start_page(), "main", "main", Outcome::refused},
        {"no command after the plug-in", "plugin:window", start_page(), "main", "main", Outcome::refused},
        {"no command after the plug-in, local", "plugin:window", "bridge://localhost/", "main", "main", Outcome::refused},
        {"second bar", "plugin:window|close|again", start_page(), "main", "main", Outcome::refused},
        {"second bar, local", "plugin:window|close|again", "bridge://localhost/", "main", "main", Outcome::refused},
        {"trailing space", "plugin:window|close ", start_page(), "main", "main", Outcome::refused},
    };
    for (const auto& c : cases) {
        expect_outcome(c);
    }
}

// Application commands depend on the origin alone: local passes unchecked in any window, remote is
// refused. The channel fetch passes from any origin and window, but only under its exact key, so
// "fetch_all" is refused.
TEST(RequestGate, ApplicationCommandsAndTheChannelFetch) {
    const std::vector<GateCase> cases = {
        {"application command from a remote page", "greet", start_page(), "main", "main", Outcome::refused},
        {"application command from a local page", "greet", "bridge://localhost/", "main", "main", Outcome::unchecked},
        {"application command from a local page in another window", "greet", "bridge://localhost/", "other", "other", Outcome::unchecked},
        {"channel fetch, remote", "plugin:__BRIDGE_CHANNEL__|fetch", start_page(), "main", "main", Outcome::unchecked},
        {"channel fetch, local", "plugin:__BRIDGE_CHANNEL__|fetch", "bridge://localhost/", "main", "main", Outcome::unchecked},
        {"channel fetch, foreign host", "plugin:__BRIDGE_CHANNEL__|fetch", "https://elsewhere.test/", "other", "x", Outcome::unchecked},
        {"another channel command", "plugin:__BRIDGE_CHANNEL__|fetch_all", start_page(), "main", "main", Outcome::refused},
    };
    for (const auto& c : cases) {
        expect_outcome(c);
    }
}

TEST(RequestGate, LocalPagesReachEveryGrantedKey) {
    std::set<std::string> granted;
    for (const auto& [key, rules] : shell_tables().allowed) granted.insert(key);
    // Compares keys only, without the list's "local" and "remote" words. It also guards the loop
    // below: if the list cannot be read it comes back empty, and each key of the table then shows
    // up as a difference.
    ASSERT_EQ(difference_from_review(reviewed_grant_keys(), granted), "");
    for (const auto& [key, rules] : shell_tables().allowed) {
        expect_outcome({"granted key", key, "bridge://localhost/", "main", "main", Outcome::admitted_local});
    }
}

// Pairs each address with each key, so a rule that is too wide for a single key is found. The
// localhost addresses show that the host name alone does not make a page local; the scheme has to
// be the bridge's own.
TEST(RequestGate, OtherAddressesOfTheHostAreRefusedForEveryKey) {
    const std::vector<std::string> origins = {
        "https://" + kAppHost + ":8443/",     // a port other than the default
        "http://" + kAppHost + "/",           // plain HTTP
        "http://" + kAppHost + ":443/",       // plain HTTP on the HTTPS port
        "https://www." + kAppHost + "/",      // a sub-domain
        "https://" + kAppHost + ".evil.test/",
        "https://evil" + kAppHost + "/",
        "wss://" + kAppHost + "/",
        "https://localhost/",
        "http://localhost/",
        "ipc://localhost/",
    };
    for (const std::string& origin : origins) {
        for (const auto& [key, rules] : shell_tables().allowed) {
            expect_outcome({"foreign origin", key, origin, "main", "main", Outcome::refused});
        }
    }
}

TEST(RequestGate, WindowsOtherThanMainAreRefused) {
    // The label "*" is a plain text here, not a pattern, and must not match a rule written for
    // "main".
    for (const std::string window : {"other", "Main", "main2", " main", "", "*"}) {
        // Both origins are needed because a key's local and remote rules each carry their own
        // window labels.
        for (const std::string& origin : {start_page(), std::string("bridge://localhost/")}) {
            for (const auto& [key, rules] : shell_tables().allowed) {
                // The web view's label "main" does not help: no rule names web-view labels.
                expect_outcome({"window " + window, key, origin, window, "main", Outcome::refused});
            }
        }
    }
}

}  // namespace
}  // namespace kestrona::access::testing
