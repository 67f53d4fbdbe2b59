// A web view stand-in that records the scripts handed to it, for the event bus tests.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/events/page_host.h"
#include "bridge/events/page_host_list.h"

namespace kestrona::events::testing {

// One mutex guards the scripts and the failure, so several threads may emit to the same page while
// a test reads. The labels are const and are read without it.
class FakePageHost final : public PageHost {
public:
    FakePageHost(std::string window_label, std::string webview_label)
        : window_label_(std::move(window_label)), webview_label_(std::move(webview_label)) {}

    std::string window_label() const override { return window_label_; }
    std::string webview_label() const override { return webview_label_; }

    std::expected<void, std::string> evaluate_script(std::string script) override {
        const std::lock_guard lock(mutex_);
        // A failing page records nothing, so scripts() lists only those that were accepted.
        if (failure_) return std::unexpected(*failure_);
        scripts_.push_back(std::move(script));
        return {};
    }

    // The failure lasts for all later scripts; clear() empties the record but doesn't lift it.
    void fail_with(std::string message) {
        const std::lock_guard lock(mutex_);
        failure_ = std::move(message);
    }

    // Returns a copy made under the lock, so the caller can go through it while other threads add
    // scripts.
    std::vector<std::string> scripts() const {
        const std::lock_guard lock(mutex_);
        return scripts_;
    }

    void clear() {
        const std::lock_guard lock(mutex_);
        scripts_.clear();
    }

private:
    const std::string window_label_;
    const std::string webview_label_;
    mutable std::mutex mutex_;
    std::vector<std::string> scripts_;
    std::optional<std::string> failure_;
};

// A list of web views with one attached per label given.
inline std::shared_ptr<FakePageHost> attach_page(PageHostList& list, std::string window_label, std::string webview_label) {
    // The caller gets the same object that is attached to the list, and so can read what the bus
    // sent to it.
    auto host = std::make_shared<FakePageHost>(std::move(window_label), std::move(webview_label));
    list.attach(host);
    return host;
}

}  // namespace kestrona::events::testing
