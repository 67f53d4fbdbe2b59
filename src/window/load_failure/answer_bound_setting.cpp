/*
 * Reads a whole number of milliseconds from text and falls back to answer_bound for everything
 * else.
 */
#include "src/window/load_failure/answer_bound_setting.h"

#include "src/window/load_failure/load_failure_controller.h"

#include <charconv>

namespace kestrona::window::load_failure {

std::chrono::milliseconds answer_bound_setting(const char* value) {
    const std::chrono::milliseconds longest = answer_bound;
    if (value == nullptr) return longest;
    const std::string_view text{value};
    long long milliseconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), milliseconds);
    // from_chars stops at the first character it can't use, so without the end check "500ms" would
    // pass as 500.
    if (error != std::errc{} || end != text.data() + text.size()) return longest;
    if (milliseconds < 1 || milliseconds > longest.count()) return longest;
    return std::chrono::milliseconds(milliseconds);
}

}  // namespace kestrona::window::load_failure
