// The executable's start-up sequence.
#pragma once

namespace kestrona::shell {

// Registers the plug-ins and the setup step, then runs the application. Does not return.
[[noreturn]] void run(int argc, char** argv);

}  // namespace kestrona::shell
