// What the failure page says, in the user's language: the headline, explanation and advice for
// each cause, the retry button and its countdown, and the title bar's button names. The page
// gets them as data (failure_page.h) and shows them as they are.
#pragma once

#include "src/window/load_failure/failure_cause.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::window::load_failure {

struct CauseTexts {
    std::string headline;
    std::string explanation;
    std::string advice;
};

// The texts of `cause`, naming the application host `host`.
[[nodiscard]] CauseTexts cause_texts(FailureCause cause, std::string_view host);

// "Details: ..." for the engine's or the shell's own words about the failure; empty for none.
[[nodiscard]] std::string details_line(std::string_view details);

// The countdown to the next retry, for every whole number of seconds from 0 to `longest`
// (rounded up): element n is what the page shows with n seconds left, in the plural form the
// language takes for n; element 0 says the retry is under way.
[[nodiscard]] std::vector<std::string> countdown_texts(std::chrono::milliseconds longest);

// The failure page's details for a server that did not answer within `bound`.
[[nodiscard]] std::string no_answer_within(std::chrono::milliseconds bound);

// The failure page's details for a certificate not accepted for the reasons in `errors`.
[[nodiscard]] std::string certificate_problems(unsigned errors);

}  // namespace kestrona::window::load_failure
