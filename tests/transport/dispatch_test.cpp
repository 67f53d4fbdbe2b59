/*
 * Drives whole requests through dispatch and records what comes out at the reply sink. A request
 * passes the invoke key check, then access control, then the lookup of a plug-in and finally the
 * plug-in's handler, and the tests stop it at each of these stages. The handler's return value
 * says whether it knows the command; the answer itself travels separately through the reply
 * handle. The fixture's plug-ins record their calls, so a test can tell a refusal before the
 * handler from an answer given by it.
 */
#include "bridge/transport/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/transport/channel_plugin.h"
#include "bridge/transport/command_name.h"
#include "tests/transport/test_support.h"

namespace kestrona::transport::testing {
namespace {

using nlohmann::json;

// Kept apart from the sink because dispatch takes ownership of the sink. The test shares this log
// and can still read it once the sink is gone.
struct SinkLog {
    std::vector<BridgeReply> replies;
    // Stays empty when the sink was answered, so a test can tell an answered call from one that
    // was released without a reply.
    std::optional<Unanswered> unanswered;
};

class RecordingSink final : public ReplySink {
public:
    explicit RecordingSink(std::shared_ptr<SinkLog> log) : log_(std::move(log)) {}
    void deliver(BridgeReply reply) override { log_->replies.push_back(std::move(reply)); }
    void release_unanswered(Unanswered why) override { log_->unanswered = why; }

private:
    std::shared_ptr<SinkLog> log_;
};

// What the window handler saw for one call. `rules` is the number of access rules handed to it,
// not the rules themselves, since that span is not kept beyond the call.
struct Call {
    std::string command;
    json body;
    std::string header;
    std::size_t rules = 0;
};

class DispatchTest : public ::testing::Test {
protected:
    // The window handler captures `this` and appends to calls_, which is declared after
    // transport_. That order works because the handler runs during dispatch, not while the fixture
    // is being constructed.
    DispatchTest() : transport_(kInvokeKey, shell_access()) {
        // A stand-in window plug-in: knows three commands and answers null.
        transport_.plugins().add("window", [this](const std::shared_ptr<events::PageHost>&, std::string_view command,
                                                  const RequestBody& body, const HeaderMap& headers, ReplyHandle reply,
                                                  std::span<const access::CommandRule> rules) {
            // Returning false before recording means an unknown command leaves calls_ empty, which
            // the failure test relies on.
            if (command != "minimize" && command != "close" && command != "start_dragging") return false;
            // std::get throws if the body holds bytes; run() gives each request a JSON body, so
            // the handler can read it without asking first.
            calls_.push_back(Call{std::string(command), std::get<json>(body),
                                  std::string(headers.get("X-Test").value_or("")), rules.size()});
            reply.respond_json(nullptr);
            return true;
        });
        transport_.plugins().add("app", [](const std::shared_ptr<events::PageHost>&, std::string_view command,
                                           const RequestBody&, const HeaderMap&, ReplyHandle,
                                           std::span<const access::CommandRule>) {
            // Knows "name" but lets its handle go without answering.
            return command == "name";
        });
        // Adds the real channel plug-in, so that the fetch command is exercised against the
        // transport's own queue and not against a stub.
        register_channel_plugin(transport_.plugins(), transport_.channel_data());
    }

    // Sends one request and returns its log. Callback 1 and error 2 are fixed because the
    // recording sink ignores them. A null page means a new default FakePage, so a test names a
    // page just when the page matters.
    std::shared_ptr<SinkLog> run(std::string command, std::string origin = kRemoteOrigin,
                                 std::string key = kInvokeKey, std::shared_ptr<FakePage> page = nullptr) {
        BridgeRequest request;
        request.command = std::move(command);
        request.callback = 1;
        request.error = 2;
        auto url = url::parse(origin);
        EXPECT_TRUE(url.has_value());
        request.url = *url;
        request.body = json{{"k", "v"}};
        request.headers.insert("X-Test", "present");
        request.invoke_key = std::move(key);
        auto log = std::make_shared<SinkLog>();
        dispatch(transport_, page ? page : std::make_shared<FakePage>(), std::move(request),
                 std::make_unique<RecordingSink>(log));
        return log;
    }

    // Expects exactly one reply and returns its text if it is a failure holding a string. Other
    // outcomes give an empty string in addition to the recorded expectation, so the caller's
    // comparison fails too instead of reading a missing element.
    static std::string failure_text(const SinkLog& log) {
        EXPECT_EQ(log.replies.size(), 1u);
        if (log.replies.empty()) return {};
        const auto* failure = std::get_if<FailureReply>(&log.replies.front());
        EXPECT_NE(failure, nullptr);
        return failure && failure->value.is_string() ? failure->value.get<std::string>() : std::string();
    }

    Transport transport_;
    std::vector<Call> calls_;
};

TEST_F(DispatchTest, AdmittedCommandReachesItsPlugin) {
    const auto log = run("plugin:window|minimize");
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].command, "minimize");
    EXPECT_EQ(calls_[0].body, json({{"k", "v"}}));
    EXPECT_EQ(calls_[0].header, "present");
    EXPECT_EQ(calls_[0].rules, 1u);  // the remote rule of the application host
    ASSERT_EQ(log->replies.size(), 1u);
    EXPECT_EQ(std::get<JsonReply>(log->replies[0]).json, "null");
}

TEST_F(DispatchTest, FailuresNameTheRefusalOrWhatWasNotFound) {
    struct Case {
        std::string command;
        std::string origin;
        std::string message;
    };
    // Origin decides which message appears: "hello" from the remote host is refused by access
    // control, but from the local page it gets past that and fails as not found. Plug-in commands
    // differ, as "plugin:window|maximize" is refused by name.
    const std::string local = "bridge://localhost";
    const Case cases[] = {
        {"plugin:window|maximize", kRemoteOrigin, "Command plugin:window|maximize not allowed by ACL"},
        {"plugin:opener|open_url", kRemoteOrigin, "Command plugin:opener|open_url not allowed by ACL"},
        {"plugin:window", kRemoteOrigin, "Command plugin:window not allowed by ACL"},
        {"plugin:window", local, "Command plugin:window not allowed by ACL"},
        {"plugin:window|minimize|extra", kRemoteOrigin, "Command plugin:window|minimize|extra not allowed by ACL"},
        {"plugin:Window|close", kRemoteOrigin, "Command plugin:Window|close not allowed by ACL"},
        {"plugin:window|minimize", "https://" + kAppHost + ":8443", "Command plugin:window|minimize not allowed by ACL"},
        {"hello", kRemoteOrigin, "Command hello not allowed by ACL"},
        {"hello", local, "Command hello not found"},
        {"", local, "Command  not found"},
        {"plugin:tray|new", local, "plugin tray not found"},
        {"plugin:window|title", local, "Command title not found"},
        {"plugin:__BRIDGE_CHANNEL__|fetch", kRemoteOrigin, "missing channel id header"},
        {"plugin:__BRIDGE_CHANNEL__|other", kRemoteOrigin, "Command plugin:__BRIDGE_CHANNEL__|other not allowed by ACL"},
    };
    // For "plugin:window|title" from the local page the request does reach the handler, which
    // returns false; dispatch then reports the bare name "title", without the plug-in prefix.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " from " + c.origin);
        const auto log = run(c.command, c.origin);
        EXPECT_EQ(failure_text(*log), c.message);
        // A refusal is still an answer, so the sink must have been given a reply and not released.
        EXPECT_FALSE(log->unanswered.has_value());
    }
    EXPECT_TRUE(calls_.empty());
}

TEST_F(DispatchTest, LocalPageIsAdmittedThroughItsLocalRule) {
    run("plugin:window|close", "bridge://localhost/index.html");
    ASSERT_EQ(calls_.size(), 1u);
    // One rule arrives, as in the remote case: the handler receives the rules that matched this
    // caller, not those of both contexts.
    EXPECT_EQ(calls_[0].rules, 1u);
}

TEST_F(DispatchTest, PluginCommandFromAnotherWindowIsRefused) {
    // Origin, key and command are ordinary here; the page alone is different, which shows that the
    // rules depend on the window as well as on the address.
    const auto log = run("plugin:window|close", kRemoteOrigin, kInvokeKey, std::make_shared<FakePage>("other", "other"));
    EXPECT_EQ(failure_text(*log), "Command plugin:window|close not allowed by ACL");
}

TEST(DispatchSplit, CommandWithoutBarAddressesTheEmptyCommand) {
    // Were access control to admit "plugin:window", the page would read "Command  not found"
    // with two spaces; the shell's tables refuse it first (see above).
    access::AccessTables tables;
    // Admits the malformed name on purpose, for a local page in "main", so that the request gets
    // past access control and shows how dispatch itself splits it.
    tables.allowed["plugin:window"].push_back(access::CommandRule{access::LocalContext{}, {"main"}});
    const access::AccessControl control(std::move(tables));
    Transport transport(kInvokeKey, control);
    // Accepts nothing but "minimize". A name without a bar arrives as the empty command, the
    // handler returns false, and the message has an empty gap where the name would be.
    transport.plugins().add("window", [](const std::shared_ptr<events::PageHost>&, std::string_view command,
                                         const RequestBody&, const HeaderMap&, ReplyHandle,
                                         std::span<const access::CommandRule>) { return command == "minimize"; });
    BridgeRequest request;
    request.command = "plugin:window";
    request.url = *url::parse("bridge://localhost/");
    request.invoke_key = kInvokeKey;
    auto log = std::make_shared<SinkLog>();
    dispatch(transport, std::make_shared<FakePage>(), std::move(request), std::make_unique<RecordingSink>(log));
    ASSERT_EQ(log->replies.size(), 1u);
    EXPECT_EQ(std::get<FailureReply>(log->replies[0]).value, "Command  not found");

    // A further bar does not become part of the command: "plugin:a|b|c" splits into "a" and "b",
    // and "c" is dropped. Access control is asked about the full text, which is why
    // "plugin:window|minimize|extra" is refused above and does not run as minimize.
    const auto split = split_plugin_command("plugin:a|b|c");
    ASSERT_TRUE(split.has_value());
    EXPECT_EQ(split->plugin, "a");
    EXPECT_EQ(split->command, "b");
    // The prefix is matched with its case, so "Plugin:a|b" is not a plug-in command at all.
    EXPECT_FALSE(split_plugin_command("Plugin:a|b").has_value());
}

TEST_F(DispatchTest, WrongInvokeKeyIsRefusedSilentlyWithOneLineOnStandardError) {
    // Besides a foreign key and an empty one, the list has the right key with one character added
    // and the right key cut to its first 19 characters, so a comparison of prefixes would not
    // pass.
    for (const std::string& key : {std::string("zz-not-the-key"), std::string(), kInvokeKey + "x", kInvokeKey.substr(0, 19)}) {
        SCOPED_TRACE(key);
        ::testing::internal::CaptureStderr();
        const auto log = run("plugin:window|minimize", kRemoteOrigin, key);
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(log->replies.empty());
        // No reply is delivered, yet the route is told why, so it can close its side and does not
        // wait.
        EXPECT_EQ(log->unanswered, Unanswered::wrong_invoke_key);
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1);
        EXPECT_TRUE(written.ends_with("\n"));
        // Neither the expected key nor the one offered may show up in the log line.
        EXPECT_EQ(written.find(kInvokeKey), std::string::npos);
        // The empty key has to be skipped because find("") returns 0, not npos, and the
        // expectation would fail for any text.
        if (!key.empty()) {
            EXPECT_EQ(written.find(key), std::string::npos);
        }
    }
    EXPECT_TRUE(calls_.empty());
}

TEST_F(DispatchTest, HandleDroppedWithoutAnswerReleasesTheRouteUnanswered) {
    // The handler returns true, so no "not found" is sent, and its handle is destroyed with no
    // answer. That last release is what reports `dropped`; without it the route would have no sign
    // that the call had ended.
    const auto log = run("plugin:app|name", "bridge://localhost");
    EXPECT_TRUE(log->replies.empty());
    EXPECT_EQ(log->unanswered, Unanswered::dropped);
}

}  // namespace
}  // namespace kestrona::transport::testing
