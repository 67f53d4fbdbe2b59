// The answer bound the shell gives its loads: 30 seconds, or less for the end-to-end tests.
//
// The tests' host that accepts a connection and never answers would otherwise cost each case
// half a minute of waiting. The environment variable KESTRONA_TEST_ANSWER_BOUND_MS can only
// shorten the bound (1 ms to 30 s); anything else in it is ignored. A page has no way to set the
// environment of the process that shows it.
#pragma once

#include <chrono>
#include <string_view>

namespace kestrona::window::load_failure {

inline constexpr const char* answer_bound_variable = "KESTRONA_TEST_ANSWER_BOUND_MS";

// The bound for the variable's value (nullptr when it is not set).
[[nodiscard]] std::chrono::milliseconds answer_bound_setting(const char* value);

}  // namespace kestrona::window::load_failure
