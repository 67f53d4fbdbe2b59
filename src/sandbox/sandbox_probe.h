// Finds out, before the first web process starts, whether the web engine's process sandbox can
// start here: the engine itself does not fall back when bubblewrap fails, it ends the whole
// program.
#pragma once

#include "src/sandbox/sandbox_verdict.h"

namespace kestrona::sandbox {

// What this system says about the sandbox, without starting anything.
[[nodiscard]] SandboxFacts read_sandbox_facts();

// Starts bubblewrap with the namespaces the engine asks of it, running /bin/true, and waits for it.
[[nodiscard]] TrialStart try_bubblewrap();

// The verdict for this system: its facts, and a trial start of bubblewrap where they leave it open.
[[nodiscard]] SandboxVerdict check_sandbox();

}  // namespace kestrona::sandbox
