// Fakes for the command tests: a page that records the scripts it is handed, a reply sink that
// keeps the answer and wakes whoever waits for it, and a way to call one plug-in command.
#pragma once

#include <gtest/gtest.h>
#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/events/page_host.h"
#include "tests/support/fake_page_host.h"
#include "bridge/transport/plugin_store.h"
#include "bridge/transport/reply_handle.h"
#include "bridge/transport/reply_sink.h"

namespace kestrona::commands::testing {

using json = nlohmann::json;

using FakePage = testsupport::FakePageHost;

// How one request ended. Filled from whichever thread answers; the default main context is
// woken as well, so a test that iterates it notices the answer.
struct Outcome {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<transport::BridgeReply> reply;
    bool released = false;

    bool settled() {
        const std::lock_guard lock(mutex);
        return reply.has_value() || released;
    }
    // Blocks until the request is answered or dropped, or the failsafe passed; false then.
    [[nodiscard]] bool wait() {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [this] { return reply.has_value() || released; });
    }
};

class RecordingSink final : public transport::ReplySink {
public:
    explicit RecordingSink(std::shared_ptr<Outcome> outcome) : outcome_(std::move(outcome)) {}
    void deliver(transport::BridgeReply reply) override {
        {
            const std::lock_guard lock(outcome_->mutex);
            outcome_->reply = std::move(reply);
        }
        outcome_->changed.notify_all();
        g_main_context_wakeup(g_main_context_default());
    }
    void release_unanswered(transport::Unanswered) override {
        {
            const std::lock_guard lock(outcome_->mutex);
            outcome_->released = true;
        }
        outcome_->changed.notify_all();
        g_main_context_wakeup(g_main_context_default());
    }

private:
    std::shared_ptr<Outcome> outcome_;
};

struct Call {
    transport::PluginCall result = transport::PluginCall::handled;
    std::shared_ptr<Outcome> outcome;
};

// Calls plug-in `plugin` with the bare `command`, as the dispatcher does.
inline Call call(const transport::PluginStore& plugins, std::string_view plugin, std::string_view command,
                 transport::RequestBody body = json::object(),
                 std::shared_ptr<events::PageHost> page = std::make_shared<FakePage>(),
                 std::span<const access::CommandRule> rules = {}) {
    auto outcome = std::make_shared<Outcome>();
    const std::string full = "plugin:" + std::string(plugin) + "|" + std::string(command);
    transport::ReplyHandle reply(page, full, 1, 2, std::make_unique<RecordingSink>(outcome));
    const auto result = plugins.call_plugin(plugin, page, command, body, transport::HeaderMap{}, reply, rules);
    return {result, std::move(outcome)};
}

// The answer of a handled call, waited for: success as JSON, or the failure message.
struct Answer {
    std::optional<json> value;
    std::optional<std::string> error;
};

inline Answer answer_of(const Call& made) {
    EXPECT_EQ(made.result, transport::PluginCall::handled);
    if (made.result != transport::PluginCall::handled) return {};
    if (!made.outcome->wait()) {
        ADD_FAILURE() << "waited 30 s in vain for the answer of the command";
        return {};
    }
    const std::lock_guard lock(made.outcome->mutex);
    if (!made.outcome->reply) return {};
    return std::visit(
        [](const auto& reply) -> Answer {
            using Reply = std::decay_t<decltype(reply)>;
            if constexpr (std::is_same_v<Reply, transport::JsonReply>) {
                return {json::parse(reply.json), std::nullopt};
            } else if constexpr (std::is_same_v<Reply, transport::FailureReply>) {
                return {std::nullopt, reply.value.is_string() ? reply.value.template get<std::string>()
                                                              : reply.value.dump()};
            } else {
                return {};
            }
        },
        *made.outcome->reply);
}

inline json value_of(const Call& made) {
    const Answer answer = answer_of(made);
    EXPECT_TRUE(answer.value.has_value()) << "failed with: " << answer.error.value_or("(no answer)");
    return answer.value.value_or(json("(no value)"));
}

inline std::string error_of(const Call& made) {
    const Answer answer = answer_of(made);
    EXPECT_TRUE(answer.error.has_value()) << "succeeded with: " << (answer.value ? answer.value->dump() : "(nothing)");
    return answer.error.value_or("(no error)");
}

}  // namespace kestrona::commands::testing
