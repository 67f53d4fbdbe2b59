// The load-failure controller on a real web view, with a clock the test moves itself: a load
// that gets no answer is given up at the bound, and the failure page tries again on its
// schedule, without a second of real waiting.
#include "src/window/load_failure/load_failure_controller.h"

#include "tests/support/main_loop.h"
#include "tests/support/engine_web_view.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrona::window::load_failure {
namespace {

using namespace std::chrono_literals;

// Time that passes only when the test says so. Waits come due in the order of their times.
class ManualClock final : public ControllerClock {
public:
    [[nodiscard]] std::chrono::microseconds real_now() const override { return now_; }

    [[nodiscard]] Id call_after(std::chrono::milliseconds wait, std::function<void()> due) override {
        waits_.emplace(++last_id_, Wait{now_ + wait, std::move(due)});
        return last_id_;
    }

    void cancel(Id id) override { waits_.erase(id); }

    void advance(std::chrono::milliseconds step) {
        const auto until = now_ + step;
        for (;;) {
            auto next = waits_.end();
            for (auto it = waits_.begin(); it != waits_.end(); ++it) {
                if (it->second.at <= until && (next == waits_.end() || it->second.at < next->second.at)) next = it;
            }
            if (next == waits_.end()) break;
            now_ = next->second.at;
            auto due = std::move(next->second.due);
            waits_.erase(next);
            due();
        }
        now_ = until;
    }

    [[nodiscard]] std::size_t pending() const { return waits_.size(); }

private:
    struct Wait {
        std::chrono::microseconds at;
        std::function<void()> due;
    };
    std::chrono::microseconds now_{1'000'000'000};
    Id last_id_ = 0;
    std::map<Id, Wait> waits_;
};

// A server on loopback that accepts every connection and never answers. It counts the
// connections that carried a request: the engine also opens connections ahead of a load
// (preconnecting while the navigation starts) and, on a loaded machine, a load may go out on a
// connection of its own before such a one is ready, so a bare connection is no load.
class SilentServer {
public:
    SilentServer() : service_(g_socket_service_new()), stopping_(g_cancellable_new()) {
        port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_), nullptr, nullptr);
        g_signal_connect(service_, "incoming",
                         G_CALLBACK(+[](GSocketService*, GSocketConnection* connection, GObject*, gpointer self) {
                             static_cast<SilentServer*>(self)->hold(connection);
                             return TRUE;
                         }),
                         this);
        g_socket_service_start(service_);
    }
    ~SilentServer() {
        g_cancellable_cancel(stopping_);
        for (auto* connection : held_) g_object_unref(connection);
        g_socket_service_stop(service_);
        g_socket_listener_close(G_SOCKET_LISTENER(service_));
        g_object_unref(service_);
        g_object_unref(stopping_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    [[nodiscard]] std::string address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // The loads that reached the server: connections on which a request arrived.
    [[nodiscard]] std::size_t requests() const { return requests_; }

private:
    // The first bytes of one connection; the engine sends nothing more before an answer.
    struct FirstRead {
        SilentServer* server;
        GCancellable* stopping;  // one reference, owned
        char bytes[256];
    };

    void hold(GSocketConnection* connection) {
        held_.push_back(G_SOCKET_CONNECTION(g_object_ref(connection)));
        auto* read = new FirstRead{this, G_CANCELLABLE(g_object_ref(stopping_)), {}};
        g_input_stream_read_async(
            g_io_stream_get_input_stream(G_IO_STREAM(connection)), read->bytes, sizeof read->bytes, G_PRIORITY_DEFAULT,
            stopping_,
            +[](GObject* stream, GAsyncResult* result, gpointer data) {
                auto* done = static_cast<FirstRead*>(data);
                const gssize length = g_input_stream_read_finish(G_INPUT_STREAM(stream), result, nullptr);
                // Once stopping, the server is gone and not touched.
                if (length > 0 && !g_cancellable_is_cancelled(done->stopping)) ++done->server->requests_;
                g_object_unref(done->stopping);
                delete done;
            },
            read);
    }

    GSocketService* service_;
    GCancellable* stopping_;
    guint16 port_ = 0;
    std::vector<GSocketConnection*> held_;
    std::size_t requests_ = 0;
};

class LoadFailureControllerTest : public testing::Test {
protected:
    void SetUp() override {
        content_ = webkit_user_content_manager_new();
        view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(testsupport::new_engine_web_view(webkit_web_context_get_default(), content_)));
        g_signal_connect(view_, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                             static_cast<LoadFailureControllerTest*>(self)->events_.push_back(event);
                         }),
                         this);
        recover_from_load_failures(view_, "127.0.0.1", server_.address("/start"),
                                   {.answer_bound = bound, .clock = &clock_});
    }
    void TearDown() override {
        g_object_unref(view_);
        g_object_unref(content_);
    }

    [[nodiscard]] std::size_t count(WebKitLoadEvent event) const {
        return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), event));
    }

    static constexpr std::chrono::milliseconds bound{30'000};
    ManualClock clock_;
    SilentServer server_;
    WebKitUserContentManager* content_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::vector<WebKitLoadEvent> events_;
};

TEST_F(LoadFailureControllerTest, ALoadWithoutAnswerIsGivenUpAtTheBoundAndTriedAgainOnSchedule) {
    const std::string address = server_.address("/slow");
    webkit_web_view_load_uri(view_, address.c_str());
    ASSERT_TRUE(testsupport::wait_until("the load to reach the server with its bound set", [&] {
        return server_.requests() == 1 && clock_.pending() == 1;
    })) << "the load did not reach the server with its bound set";

    // Just short of the bound nothing happens; at the bound the failure page replaces the load.
    clock_.advance(bound - 1ms);
    EXPECT_EQ(count(WEBKIT_LOAD_COMMITTED), 0u);
    clock_.advance(1ms);
    // Only the failure page commits: the server never answers the loads it replaces.
    ASSERT_TRUE(testsupport::wait_until("the failure page to commit", [&] { return count(WEBKIT_LOAD_COMMITTED) == 1; }))
        << "the failure page did not load";
    EXPECT_STREQ(webkit_web_view_get_uri(view_), address.c_str());
    EXPECT_EQ(server_.requests(), 1u);

    // The first retry is due a second later: it asks the server again, and gets no answer again.
    ASSERT_EQ(clock_.pending(), 1u) << "no retry was scheduled";
    clock_.advance(1s);
    ASSERT_TRUE(testsupport::wait_until("the retry to reach the server with its bound set",
                                        [&] { return server_.requests() == 2 && clock_.pending() == 1; }))
        << "the retry did not reach the server with its bound set: " << server_.requests() << " requests, "
        << clock_.pending() << " waits, " << count(WEBKIT_LOAD_STARTED) << " loads started";
    clock_.advance(bound);
    ASSERT_TRUE(testsupport::wait_until("the failure page to commit again", [&] { return count(WEBKIT_LOAD_COMMITTED) == 2; }))
        << "the failure page did not come back after the retry";
    // The next retry waits twice as long.
    clock_.advance(2s - 1ms);
    EXPECT_EQ(server_.requests(), 2u);
    clock_.advance(1ms);
    EXPECT_TRUE(testsupport::wait_until("the second retry", [&] { return server_.requests() == 3; }))
        << "the second retry";
}

}  // namespace
}  // namespace kestrona::window::load_failure
