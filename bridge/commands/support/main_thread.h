// The UI thread as commands on the worker pool see it: a queue of work, and a way to wait for
// an answer from there. Native windows live on the UI thread only.
#pragma once

#include <condition_variable>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace kestrona::commands {

class MainThread {
public:
    virtual ~MainThread() = default;

    // Queues `work` for the UI thread and returns at once, from any thread. False when the
    // event loop has ended: `work` is then released without running. Work queued earlier that
    // the loop never reached is released unrun as well once the loop ends.
    virtual bool post(std::function<void()> work) = 0;
};

inline constexpr std::string_view kEventLoopEnded = "the event loop has ended";
inline constexpr std::string_view kNoAnswer = "the main thread dropped the request without answering";

// Asks `question` on the UI thread and blocks the calling thread (never the UI thread itself)
// until the answer comes. When the loop has ended, or drops the question unanswered, the error
// says so in words for a runtime error.
template <class T>
std::expected<T, std::string> ask_main_thread(MainThread& main_thread, std::function<T()> question) {
    struct Exchange {
        std::mutex mutex;
        std::condition_variable changed;
        std::optional<T> answer;
        bool abandoned = false;
    };
    // Lives inside the posted work: when the work is released without having answered, the
    // waiting thread learns that no answer will come.
    struct Responder {
        std::shared_ptr<Exchange> exchange;
        explicit Responder(std::shared_ptr<Exchange> shared) : exchange(std::move(shared)) {}
        Responder(const Responder&) = delete;
        Responder& operator=(const Responder&) = delete;
        ~Responder() {
            const std::lock_guard lock(exchange->mutex);
            if (!exchange->answer) exchange->abandoned = true;
            exchange->changed.notify_all();
        }
        void give(T value) {
            const std::lock_guard lock(exchange->mutex);
            exchange->answer = std::move(value);
            exchange->changed.notify_all();
        }
    };

    auto exchange = std::make_shared<Exchange>();
    auto responder = std::make_shared<Responder>(exchange);
    const bool posted = main_thread.post([responder = std::move(responder), question = std::move(question)]() mutable {
        responder->give(question());
        responder.reset();
    });
    if (!posted) return std::unexpected(std::string(kEventLoopEnded));

    std::unique_lock lock(exchange->mutex);
    exchange->changed.wait(lock, [&] { return exchange->answer.has_value() || exchange->abandoned; });
    if (!exchange->answer) return std::unexpected(std::string(kNoAnswer));
    return std::move(*exchange->answer);
}

}  // namespace kestrona::commands
