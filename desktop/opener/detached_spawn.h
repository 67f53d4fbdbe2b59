// Starting a program that is not the shell's child and outlives it.
#pragma once

#include <expected>
#include <string>
#include <vector>

namespace kestrona::opener {

// Runs argv[0] (looked up on the search path) with the shell's environment and working directory,
// its standard streams on the null device, in a new session, through an intermediate process that
// exits at once. Returns once the intermediate has ended; a program that is not on the search path
// (or not executable) is an error carrying the operating system's text.
[[nodiscard]] std::expected<void, std::string> spawn_detached(const std::vector<std::string>& argv);

}  // namespace kestrona::opener
