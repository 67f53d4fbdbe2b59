// Whether the web engine's process sandbox can start on this system, decided from what was found
// on it. The decision is pure so that every kind of system can be tried in a table; what is found
// comes from sandbox_probe.h.
#pragma once

#include <optional>
#include <string>

namespace kestrona::sandbox {

// The engine's own switch for running web processes unsandboxed. Only the person starting the
// shell can set it; the shell never does.
inline constexpr const char* kEngineUnsandboxedVariable = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

// The programs the engine starts its sandboxed processes with.
inline constexpr const char* kBubblewrapPath = "/usr/bin/bwrap";
inline constexpr const char* kDbusProxyPath = "/usr/bin/xdg-dbus-proxy";

// How a trial start of bubblewrap, made the way the engine starts it, ended.
struct TrialStart {
    bool started = false;  // the program ran and exited with status 0
    std::string error;     // what it said on standard error (or why it could not run), trimmed
};

// What the shell finds on the system before the first web process starts.
struct SandboxFacts {
    std::optional<std::string> engine_unsandboxed_variable;  // its value, when set
    bool inside_flatpak = false;                             // the engine then sandboxes through the portal
    bool inside_container = false;  // a container the engine knows bubblewrap fails in: it would not sandbox
    bool bubblewrap_runs = false;                            // kBubblewrapPath is an executable file
    bool dbus_proxy_runs = false;                            // kDbusProxyPath is an executable file
    std::optional<TrialStart> trial;                         // absent when no trial was made
    // The kernel's switches on user namespaces, when it has them (the files under /proc/sys).
    std::optional<int> apparmor_restricts_user_namespaces;  // kernel.apparmor_restrict_unprivileged_userns
    std::optional<int> unprivileged_user_namespaces;        // kernel.unprivileged_userns_clone
    std::optional<long> max_user_namespaces;                // user.max_user_namespaces
};

enum class SandboxOutcome {
    Sandboxed,              // the engine's sandbox starts here
    UnsandboxedByEngine,    // the user set the engine's own variable: the engine will not sandbox
    NeedsTrial,             // nothing rules it out; a trial start of bubblewrap decides
    Refused,                // it cannot start: the shell must not show the remote page
};

struct SandboxVerdict {
    SandboxOutcome outcome = SandboxOutcome::NeedsTrial;
    std::string cause;   // for Refused: what was seen
    std::string remedy;  // for Refused: what the user or the administrator can do

    bool operator==(const SandboxVerdict&) const = default;
};

// The verdict for `facts`. With no trial among the facts it answers NeedsTrial where the trial
// would decide; give it the trial's outcome for the final word.
[[nodiscard]] SandboxVerdict decide_sandbox(const SandboxFacts& facts);

// The one line the shell says when the sandbox is refused: it names the sandbox, the cause and
// the remedy. English in every language, as the shell's other messages on standard error.
[[nodiscard]] std::string refusal_message(const SandboxVerdict& verdict);

// The same, as the window that says it shows it: in the user's language.
[[nodiscard]] std::string shown_refusal_message(const SandboxVerdict& verdict);

}  // namespace kestrona::sandbox
