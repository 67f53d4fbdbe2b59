// Helpers for starting a desktop program through an intermediate process or a wrapper ("setsid",
// "nice"). Behind either, a program that is not installed looks like one that started, so the
// program is looked up on the search path first and a missing one is reported in the words the
// system's own spawn failure uses.
#pragma once

#include <expected>
#include <string>
#include <vector>

namespace kestrona::programs {

// "Failed to execute child process “<program>” (<the system's text for error>)".
[[nodiscard]] std::string not_executed_message(const std::string& program, int error);

// The full path of `name` on the search path, or the not-executed message for a missing file.
[[nodiscard]] std::expected<std::string, std::string> find_program(const std::string& name);

// Pointers to the arguments, followed by the null pointer the system calls expect. Valid while
// `argv` is unchanged.
[[nodiscard]] std::vector<char*> argv_pointers(const std::vector<std::string>& argv);

}  // namespace kestrona::programs
