// Comparison of secrets whose running time does not reveal where they differ.
#pragma once

#include <string_view>

namespace kestrona::key {

// True when `presented` equals `expected`. Every byte of `presented` is examined whatever the
// outcome, so the time taken depends only on the presented length, never on how many leading
// characters of the secret a caller guessed right; a length difference is folded into the same
// result instead of returning early.
[[nodiscard]] bool keys_equal(std::string_view expected, std::string_view presented) noexcept;

}  // namespace kestrona::key
