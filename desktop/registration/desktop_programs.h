// Running the desktop's own programs ("update-desktop-database", "xdg-mime"): found on the
// search path, with the shell's standard output and error, their exit status not examined.
#pragma once

#include "desktop/registration/registration_error.h"

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace kestrona::deep_link {

using ProgramArguments = std::vector<std::string>;

// Starts the program and waits for it. Only a program that cannot be started is an error.
// Blocks: for worker threads, never for the main thread.
[[nodiscard]] RegistrationResult run_program(const ProgramArguments& argv);

// Starts the program with its standard output captured, waits, and returns the output made
// valid UTF-8.
[[nodiscard]] std::expected<std::string, RegistrationError> run_program_for_output(const ProgramArguments& argv);

using ProgramsDone = std::function<void(RegistrationResult)>;

// Runs the programs one after the other without blocking, at the lowest processor priority:
// each starts when the previous one has ended. A program that cannot be started ends the chain with its error; the programs after it
// are not run. `on_done` runs on a later turn of the calling thread's main loop.
void run_programs_in_order_async(std::vector<ProgramArguments> programs, ProgramsDone on_done);

}  // namespace kestrona::deep_link
