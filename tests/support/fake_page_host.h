// A web view stand-in that records the scripts handed to it, and can refuse them as a web view
// that is gone does.
#pragma once

#include <gtest/gtest.h>

#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/events/page_host.h"
#include "bridge/events/page_host_list.h"

namespace kestrona::testsupport {

class FakePageHost final : public events::PageHost {
public:
    explicit FakePageHost(std::string window_label = "main", std::string webview_label = "main")
        : window_label_(std::move(window_label)), webview_label_(std::move(webview_label)) {}

    std::string window_label() const override { return window_label_; }
    std::string webview_label() const override { return webview_label_; }

    std::expected<void, std::string> evaluate_script(std::string script) override {
        const std::lock_guard lock(mutex_);
        if (failure_) return std::unexpected(*failure_);
        if (refused_ > 0) {
            --refused_;
            return std::unexpected(std::string("web view is gone"));
        }
        scripts_.push_back(std::move(script));
        return {};
    }

    // Every later script fails with `message`.
    void fail_with(std::string message) {
        const std::lock_guard lock(mutex_);
        failure_ = std::move(message);
    }

    // The next `count` scripts are refused.
    void refuse_next(int count) {
        const std::lock_guard lock(mutex_);
        refused_ = count;
    }

    std::vector<std::string> scripts() const {
        const std::lock_guard lock(mutex_);
        return scripts_;
    }

    // The one script handed over; a test failure when there were more or none.
    std::string only_script() const {
        const auto all = scripts();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? std::string() : all.front();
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
    int refused_ = 0;
};

// Attaches a new stand-in under the labels given and returns it.
inline std::shared_ptr<FakePageHost> attach_page(events::PageHostList& list, std::string window_label,
                                                 std::string webview_label) {
    auto host = std::make_shared<FakePageHost>(std::move(window_label), std::move(webview_label));
    list.attach(host);
    return host;
}

}  // namespace kestrona::testsupport
