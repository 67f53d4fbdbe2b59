// How the shell ends when the web engine's sandbox cannot start: it says why on standard error and,
// because a person who starts it from the launcher sees no terminal, in a small window of its own.
#pragma once

#include <string>

namespace kestrona::sandbox {

// How long the window waits for someone to close it before the program ends anyway.
inline constexpr unsigned kRefusalWindowSeconds = 60;

// Writes `message` to standard error, shows `shown` (the same in the user's language) in a window
// with a Close button until that is pressed, the window is closed or kRefusalWindowSeconds pass,
// and ends the program with `exit_status`. GTK must be initialised; the window carries the
// default window icon.
[[noreturn]] void end_with_sandbox_refusal(const std::string& message, const std::string& shown, int exit_status);

}  // namespace kestrona::sandbox
