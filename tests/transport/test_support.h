// Fakes shared by the transport tests: a page that records the scripts it is handed, a scheme
// responder that records how its request ended, and a transport over the shell's real access
// tables.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/access/access_control.h"
#include "bridge/access/access_tables.h"
#include "bridge/events/page_host.h"
#include "tests/support/fake_page_host.h"
#include "tests/support/shell_access.h"
#include "bridge/transport/http_request.h"
#include "bridge/transport/scheme_reply.h"
#include "bridge/transport/transport.h"

namespace kestrona::transport::testing {

inline const std::string kAppHost = KESTRONA_TEST_APP_HOST;
// A well-formed key of the real length; the tests never need a random one.
inline const std::string kInvokeKey = "k3y!Z85?texT.12345ab";
inline const std::string kRemoteOrigin = "https://" + kAppHost;
inline const std::string kStartPage = "https://" + kAppHost + "/login?desktop=1";

using FakePage = testsupport::FakePageHost;

// How one scheme request ended, shared with the test after the responder is handed over.
struct SchemeOutcome {
    std::optional<HttpResponse> response;
    std::optional<std::string> engine_error;
    std::optional<Unanswered> unanswered;
    int completions = 0;
};

class RecordingResponder final : public SchemeResponder {
public:
    explicit RecordingResponder(std::shared_ptr<SchemeOutcome> outcome) : outcome_(std::move(outcome)) {}
    void respond(HttpResponse response) override {
        outcome_->response = std::move(response);
        ++outcome_->completions;
    }
    void fail(std::string message) override {
        outcome_->engine_error = std::move(message);
        ++outcome_->completions;
    }
    void close_unanswered(Unanswered why) override {
        outcome_->unanswered = why;
        ++outcome_->completions;
    }

private:
    std::shared_ptr<SchemeOutcome> outcome_;
};

using testsupport::shell_access;

inline std::string body_text(const HttpResponse& response) {
    const auto bytes = body_bytes(response.body);
    return std::string(bytes.begin(), bytes.end());
}

inline std::optional<std::string> header(const HttpResponse& response, std::string_view name) {
    for (const auto& [key, value] : response.headers) {
        if (key == name) return value;
    }
    return std::nullopt;
}

// A scheme POST as the page's transport script sends it.
inline HttpRequest scheme_post(std::string_view command_path, std::string body = "{}",
                               std::string content_type = "application/json") {
    HttpRequest request;
    request.uri = "ipc://localhost/" + std::string(command_path);
    request.method = "POST";
    request.headers.insert("Content-Type", content_type);
    request.headers.insert("Bridge-Callback", "11");
    request.headers.insert("Bridge-Error", "22");
    request.headers.insert("Bridge-Invoke-Key", kInvokeKey);
    request.headers.insert("Origin", kRemoteOrigin);
    request.body.assign(body.begin(), body.end());
    return request;
}

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace kestrona::transport::testing
