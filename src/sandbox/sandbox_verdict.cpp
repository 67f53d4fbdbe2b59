#include "src/sandbox/sandbox_verdict.h"

#include <string_view>

namespace kestrona::sandbox {
namespace {

SandboxVerdict refused(std::string cause, std::string remedy) {
    return {.outcome = SandboxOutcome::Refused, .cause = std::move(cause), .remedy = std::move(remedy)};
}

bool engine_variable_disables(const std::optional<std::string>& value) {
    // The engine reads any value but "0" as its switch.
    return value && *value != "0";
}

// What to do about a trial start that failed. The kernel's switches tell the usual causes apart:
// an AppArmor rule that keeps user namespaces from programs without a profile (Ubuntu since
// 23.10), and user namespaces switched off altogether.
std::string remedy_for_failed_trial(const SandboxFacts& facts) {
    if (facts.apparmor_restricts_user_namespaces.value_or(0) != 0) {
        return "AppArmor keeps user namespaces from programs without a profile here: install Kestrona from its "
               "package, which brings the profile /etc/apparmor.d/kestrona, or load that profile with "
               "\"sudo apparmor_parser -r /etc/apparmor.d/kestrona\"";
    }
    if (facts.unprivileged_user_namespaces.value_or(1) == 0) {
        return "unprivileged user namespaces are switched off: set the sysctl kernel.unprivileged_userns_clone to 1";
    }
    if (facts.max_user_namespaces.value_or(1) == 0) {
        return "user namespaces are switched off: set the sysctl user.max_user_namespaces above 0";
    }
    return "allow bubblewrap to create user, PID and network namespaces here (a container must permit them)";
}

}  // namespace

SandboxVerdict decide_sandbox(const SandboxFacts& facts) {
    if (engine_variable_disables(facts.engine_unsandboxed_variable)) {
        return {.outcome = SandboxOutcome::UnsandboxedByEngine, .cause = {}, .remedy = {}};
    }
    if (facts.inside_flatpak) return {.outcome = SandboxOutcome::Sandboxed, .cause = {}, .remedy = {}};
    if (facts.inside_container) {
        return refused("the web engine does not sandbox its processes inside this container",
                       "run Kestrona outside the container, or on a desktop where bubblewrap works");
    }
    if (!facts.bubblewrap_runs) {
        return refused(std::string{kBubblewrapPath} + " is missing or not executable", "install the package bubblewrap");
    }
    if (!facts.dbus_proxy_runs) {
        return refused(std::string{kDbusProxyPath} + " is missing or not executable",
                       "install the package xdg-dbus-proxy");
    }
    if (!facts.trial) return {.outcome = SandboxOutcome::NeedsTrial, .cause = {}, .remedy = {}};
    if (facts.trial->started) return {.outcome = SandboxOutcome::Sandboxed, .cause = {}, .remedy = {}};
    std::string cause = facts.trial->error.empty() ? std::string{"bubblewrap failed without a message"}
                                                   : facts.trial->error;
    return refused(std::move(cause), remedy_for_failed_trial(facts));
}

std::string refusal_message(const SandboxVerdict& verdict) {
    std::string message = "Kestrona cannot start: the sandbox that keeps web pages away from your files "
                          "(bubblewrap) does not work here: ";
    message += verdict.cause;
    message += ". To fix it, ";
    message += verdict.remedy;
    message += '.';
    return message;
}

}  // namespace kestrona::sandbox
