// The failure page as one HTML document: the page, its style and its script from the resource
// bundle, with what the page needs to know (cause, host, where a retry goes, when the next one
// is due) as a JSON data block. The document is shown in place of the address that failed, so it
// can load nothing else: everything it uses is inside it.
#pragma once

#include "src/window/load_failure/failure_cause.h"

#include <chrono>
#include <optional>
#include <string>

namespace kestrona::window::load_failure {

struct FailureFacts {
    FailureCause cause;
    std::string host;           // the application host
    std::string failed_address; // the address that could not be loaded
    std::string retry_address;  // what "Try again" loads
    std::string details;        // the engine's own words, for the details line only
    std::chrono::milliseconds next_retry;
};

// The JSON text of the data block: the facts, every text the page shows in the user's language
// (failure_texts.h), and that language's tag and writing direction. Every "<", ">" and "&" is written as a \u escape, so no value
// can end the block or open markup inside the document.
[[nodiscard]] std::string failure_data_json(const FailureFacts& facts);

// The whole document, or nothing when the bundle lacks one of the page's files.
[[nodiscard]] std::optional<std::string> failure_page_html(const FailureFacts& facts);

}  // namespace kestrona::window::load_failure
