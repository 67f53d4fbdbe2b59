#include "src/window/load_failure/failure_page.h"

#include "platform/i18n/i18n.h"
#include "platform/i18n/user_language.h"
#include "resources/bundle.h"
#include "src/window/load_failure/failure_texts.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace kestrona::window::load_failure {
namespace {

// Places in the page's HTML where its style, its script and its data go, each exactly once.
constexpr std::string_view style_mark = "/*@failure.css@*/";
constexpr std::string_view script_mark = "/*@failure.js@*/";
constexpr std::string_view data_mark = "@failure-data@";

// Replaces the first `mark` in `text`; false when there is none.
bool fill(std::string& text, std::string_view mark, std::string_view value) {
    const auto at = text.find(mark);
    if (at == std::string::npos) return false;
    text.replace(at, mark.size(), value);
    return true;
}

nlohmann::json page_texts(const FailureFacts& facts) {
    const auto cause = cause_texts(facts.cause, facts.host);
    return {
        {"headline", cause.headline},
        {"explanation", cause.explanation},
        {"advice", cause.advice},
        {"details", details_line(facts.details)},
        // TRANSLATORS: the button of the failure page that loads the page again at once.
        {"retry", _("Try again")},
        {"countdown", countdown_texts(facts.next_retry)},
        // TRANSLATORS: the names of the window buttons in the failure page's title bar.
        {"minimise", C_("window", "Minimise")},
        {"maximise", C_("window", "Maximise")},
        {"close", C_("window", "Close")},
    };
}

}  // namespace

std::string failure_data_json(const FailureFacts& facts) {
    const auto language = i18n::shown_language();
    const nlohmann::json data = {
        {"lang", language.tag},
        {"dir", language.direction},
        {"texts", page_texts(facts)},
        {"cause", std::string(cause_name(facts.cause))},
        {"host", facts.host},
        {"failedAddress", facts.failed_address},
        {"retryAddress", facts.retry_address},
        {"details", facts.details},
        {"nextRetryMs", facts.next_retry.count()},
    };
    const auto text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string safe;
    safe.reserve(text.size() + 16);
    for (const char c : text) {
        switch (c) {
            case '<': safe += "\\u003c"; break;
            case '>': safe += "\\u003e"; break;
            case '&': safe += "\\u0026"; break;
            default: safe += c;
        }
    }
    return safe;
}

std::optional<std::string> failure_page_html(const FailureFacts& facts) {
    auto html = resources::lookup_text("pages/failure/failure.html");
    const auto style = resources::lookup_text("pages/failure/failure.css");
    const auto script = resources::lookup_text("pages/failure/failure.js");
    if (!html || !style || !script) return std::nullopt;
    // The data goes in last and is never searched for marks: whatever it holds stays data.
    const auto data_at = html->find(data_mark);
    if (data_at == std::string::npos) return std::nullopt;
    std::string head = html->substr(0, data_at);
    std::string tail = html->substr(data_at + data_mark.size());
    const bool styled = fill(head, style_mark, *style) || fill(tail, style_mark, *style);
    const bool scripted = fill(head, script_mark, *script) || fill(tail, script_mark, *script);
    if (!styled || !scripted) return std::nullopt;
    return head + failure_data_json(facts) + tail;
}

}  // namespace kestrona::window::load_failure
