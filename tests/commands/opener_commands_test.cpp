/*
 * Checks which addresses and paths the opener commands agree to open, and what they then ask of
 * the desktop. The first tests call the decision functions directly with a scope read from the
 * shell's access tables; the later ones send whole commands through a plug-in store, with Desktop
 * recording the requests so that nothing is really opened. Those tests wait for a command's answer
 * before they read the records, and read them under the mutex, since the commands are given a
 * worker pool.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/access/access_tables.h"
#include "desktop/commands/opener/opener_commands.h"
#include "desktop/commands/opener/opener_decisions.h"
#include "desktop/file_manager/file_manager.h"
#include "tests/commands/command_test_support.h"

#include "tests/support/shell_access.h"

namespace kestrona::commands {
namespace {

using testing::call;
using testing::error_of;
using testing::json;
using testing::value_of;

using testsupport::shell_access;

// The rules that admit a local page of window "main" to the command.
std::vector<access::CommandRule> local_rules(std::string_view key) {
    // A refused check yields an empty rule list, so the refusal shows up in the command's own
    // answer rather than here.
    return shell_access().check(key, "main", "main", access::LocalOrigin{}).value_or(std::vector<access::CommandRule>{});
}

access::CommandScopes<access::OpenerScopeEntry> opener_scopes() {
    // The scope is the one granted to open_url; the path test below judges its paths by the same
    // entries.
    auto scopes = shell_access().scopes<access::OpenerScopeEntry>("plugin:opener|open_url",
                                                                  local_rules("plugin:opener|open_url"),
                                                                  access::opener_scope_decoder());
    EXPECT_TRUE(scopes.has_value());
    return std::move(*scopes);
}

TEST(OpenerDecisions, TheScopeAdmitsWebMailAndPhoneAddressesForTheDefaultHandlerOnly) {
    const auto scopes = opener_scopes();
    struct Case {
        std::string url;
        std::optional<std::string> program;
        bool admitted;
    };
    const std::vector<Case> cases{
        {"https://example.com/a?b#c", std::nullopt, true},
        {"http://example.com", std::nullopt, true},
        {"mailto:someone@example.com", std::nullopt, true},
        {"tel:+4912345", std::nullopt, true},
        {"https://example.com", "firefox", false},
        {"mailto:someone@example.com", "thunderbird", false},
        {"file:///etc/passwd", std::nullopt, false},
        {"smb://server/share", std::nullopt, false},
        {"javascript:alert(1)", std::nullopt, false},
        {"kestrona://auth?code=1", std::nullopt, false},
    };
    for (const auto& [url, program, admitted] : cases) {
        EXPECT_EQ(admitted_url(scopes, url, program).has_value(), admitted) << url << " " << program.value_or("-");
    }
}

TEST(OpenerDecisions, RefusalsNameTheAddressAndTheProgram) {
    const auto scopes = opener_scopes();
    // Parsing lowers the case of scheme and host and adds the root slash. The refusals below quote
    // that parsed form too, hence the slash after example.com.
    EXPECT_EQ(admitted_url(scopes, "HTTPS://Example.com", std::nullopt).value(), "https://example.com/")
        << "what is opened is the address as parsed";
    EXPECT_EQ(admitted_url(scopes, "https://example.com", "firefox").error(),
              "opening https://example.com/ with the program firefox is not allowed by the opener's scope");
    EXPECT_EQ(admitted_url(scopes, "file:///etc/passwd", std::nullopt).error(),
              "opening file:///etc/passwd is not allowed by the opener's scope");
    // Only the beginning is compared, which leaves room for the parser's own reason after the
    // address.
    EXPECT_TRUE(admitted_url(scopes, "not a url", std::nullopt).error().starts_with("not a valid URL: not a url"));
}

TEST(OpenerDecisions, PathsAreJudgedByTheirFileAddress) {
    const auto scopes = opener_scopes();
    // The message quotes the path as it was given, not the file address it was judged by.
    EXPECT_EQ(admitted_path(scopes, "/home/user/a.pdf", std::nullopt).error(),
              "opening /home/user/a.pdf is not allowed by the opener's scope");
    EXPECT_EQ(admitted_path(scopes, "a.pdf", std::nullopt).error(), "not an absolute path: a.pdf");
}

// Records what the commands would have started.
struct Desktop {
    // Guards both record lists, because an action may run on a pool thread while the test thread
    // looks at them.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::optional<std::string>>> opened;
    std::vector<std::vector<std::string>> shown;
    // While this is false, show_items fails, which is how a test drives the reveal command into
    // opening folders instead. Set it before running the command.
    bool file_manager = false;

    // Both actions capture this object's address, so it must stay in place for as long as the
    // commands can run.
    OpenerActions actions() {
        return {
            .open = [this](const std::string& target, const std::optional<std::string>& program)
                -> std::expected<void, std::string> {
                const std::lock_guard lock(mutex);
                opened.emplace_back(target, program);
                return {};
            },
            .show_items = [this](const std::vector<std::string>& uris) -> std::expected<void, std::string> {
                const std::lock_guard lock(mutex);
                if (!file_manager) return std::unexpected(std::string("no file manager on the session bus"));
                shown.push_back(uris);
                return {};
            },
        };
    }
};

class OpenerCommands : public ::testing::Test {
protected:
    OpenerCommands() { install_opener_commands(plugins_, pool_, shell_access(), desktop_.actions()); }

    testing::Call run(std::string_view command, transport::RequestBody body) {
        // The call receives only a span over these rules, so they live in the fixture and not in a
        // local that ends with this function. The next run replaces them, which is why the tests
        // wait for each answer first.
        rules_ = local_rules("plugin:opener|" + std::string(command));
        return call(plugins_, "opener", command, std::move(body), std::make_shared<testing::FakePage>(), rules_);
    }

    // Declared first and so destroyed last: the installed actions point into it.
    Desktop desktop_;
    transport::WorkerPool pool_;
    transport::PluginStore plugins_;
    std::vector<access::CommandRule> rules_;
};

TEST_F(OpenerCommands, OpenUrlOpensWhatTheScopeAdmits) {
    EXPECT_EQ(value_of(run("open_url", json{{"url", "https://example.com/x"}, {"with", nullptr}})), nullptr);
    EXPECT_EQ(error_of(run("open_url", json{{"url", "https://example.com/x"}, {"with", "firefox"}})),
              "opening https://example.com/x with the program firefox is not allowed by the opener's scope");
    EXPECT_EQ(error_of(run("open_url", json{{"url", "file:///etc/passwd"}})),
              "opening file:///etc/passwd is not allowed by the opener's scope");
    const std::lock_guard lock(desktop_.mutex);
    // Three commands were answered but one target was recorded, so the two refused ones never
    // reached the open action.
    ASSERT_EQ(desktop_.opened.size(), 1u);
    EXPECT_EQ(desktop_.opened[0].first, "https://example.com/x");
    EXPECT_EQ(desktop_.opened[0].second, std::nullopt);
}

TEST_F(OpenerCommands, ArgumentErrorsUseTheBridgeWording) {
    EXPECT_EQ(error_of(run("open_url", json::object())), "command open_url missing required key url");
    EXPECT_EQ(error_of(run("open_url", json{{"url", "https://a.test"}, {"with", 1}})),
              "invalid args `with` for command `open_url`: invalid type: number, expected a string");
    EXPECT_EQ(error_of(run("open_path", json::object())), "command open_path missing required key path");
    EXPECT_EQ(error_of(run("reveal_item_in_dir", json{{"paths", "/a"}})),
              "invalid args `paths` for command `reveal_item_in_dir`: invalid type: string, expected a sequence");
    // No answer is waited for here: error_of expects a handled call, and "open" is not a command
    // of this plug-in.
    EXPECT_EQ(call(plugins_, "opener", "open").result, transport::PluginCall::unknown_command);
}

TEST_F(OpenerCommands, RevealShowsItemsThroughTheFileManager) {
    desktop_.file_manager = true;
    EXPECT_EQ(value_of(run("reveal_item_in_dir", json{{"paths", {"/home/u/a b.txt", "/tmp/c"}}})), nullptr);
    const std::lock_guard lock(desktop_.mutex);
    ASSERT_EQ(desktop_.shown.size(), 1u);
    // Both paths arrive in a single request, as file addresses with the space escaped to %20.
    EXPECT_EQ(desktop_.shown[0], (std::vector<std::string>{"file:///home/u/a%20b.txt", "file:///tmp/c"}));
    EXPECT_TRUE(desktop_.opened.empty());
}

TEST_F(OpenerCommands, RevealWithoutAFileManagerOpensEachFolderOnce) {
    EXPECT_EQ(value_of(run("reveal_item_in_dir", json{{"paths", {"/home/u/a", "/home/u/b", "/tmp/c"}}})), nullptr);
    const std::lock_guard lock(desktop_.mutex);
    // Three paths give two folders: a and b share /home/u, which is opened once, and the folders
    // keep the order of the paths.
    ASSERT_EQ(desktop_.opened.size(), 2u);
    EXPECT_EQ(desktop_.opened[0].first, "/home/u");
    EXPECT_EQ(desktop_.opened[1].first, "/tmp");
}

TEST_F(OpenerCommands, RevealRefusesRelativeAndMissingPaths) {
    EXPECT_EQ(error_of(run("reveal_item_in_dir", json{{"paths", {"a.txt"}}})), "not an absolute path: a.txt");
    // The empty array is spelled out because nlohmann would turn {} into null, which is a
    // different argument error.
    EXPECT_EQ(error_of(run("reveal_item_in_dir", json{{"paths", json::array()}})), "no paths to reveal");
}

}  // namespace
}  // namespace kestrona::commands
