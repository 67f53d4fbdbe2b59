#include "src/sandbox/sandbox_verdict.h"

#include "platform/i18n/i18n.h"

#include <string_view>

namespace kestrona::sandbox {
namespace {

// The causes name the programs by their paths, spelt out so that each is one translatable text.
static_assert(std::string_view{kBubblewrapPath} == "/usr/bin/bwrap");
static_assert(std::string_view{kDbusProxyPath} == "/usr/bin/xdg-dbus-proxy");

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
    // TRANSLATORS: what to do when Kestrona's sandbox cannot start; it ends the sentence
    // "To fix it, %2$s." of the window that says so.
    if (facts.apparmor_restricts_user_namespaces.value_or(0) != 0) {
        return N_("AppArmor keeps user namespaces from programs without a profile here: install Kestrona from its "
               "package, which brings the profile /etc/apparmor.d/kestrona, or load that profile with "
               "\"sudo apparmor_parser -r /etc/apparmor.d/kestrona\"");
    }
    if (facts.unprivileged_user_namespaces.value_or(1) == 0) {
        return N_("unprivileged user namespaces are switched off: set the sysctl kernel.unprivileged_userns_clone to 1");
    }
    if (facts.max_user_namespaces.value_or(1) == 0) {
        return N_("user namespaces are switched off: set the sysctl user.max_user_namespaces above 0");
    }
    return N_("allow bubblewrap to create user, PID and network namespaces here (a container must permit them)");
}

}  // namespace

SandboxVerdict decide_sandbox(const SandboxFacts& facts) {
    if (engine_variable_disables(facts.engine_unsandboxed_variable)) {
        return {.outcome = SandboxOutcome::UnsandboxedByEngine, .cause = {}, .remedy = {}};
    }
    if (facts.inside_flatpak) return {.outcome = SandboxOutcome::Sandboxed, .cause = {}, .remedy = {}};
    if (facts.inside_container) {
        // TRANSLATORS: why Kestrona's sandbox cannot start (the first part of "...does not work
        // here: %1$s."), then what to do about it (the end of "To fix it, %2$s.").
        return refused(N_("the web engine does not sandbox its processes inside this container"),
                       N_("run Kestrona outside the container, or on a desktop where bubblewrap works"));
    }
    if (!facts.bubblewrap_runs) {
        return refused(N_("/usr/bin/bwrap is missing or not executable"), N_("install the package bubblewrap"));
    }
    if (!facts.dbus_proxy_runs) {
        return refused(N_("/usr/bin/xdg-dbus-proxy is missing or not executable"),
                       N_("install the package xdg-dbus-proxy"));
    }
    if (!facts.trial) return {.outcome = SandboxOutcome::NeedsTrial, .cause = {}, .remedy = {}};
    if (facts.trial->started) return {.outcome = SandboxOutcome::Sandboxed, .cause = {}, .remedy = {}};
    std::string cause = facts.trial->error.empty() ? std::string{N_("bubblewrap failed without a message")}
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

std::string shown_refusal_message(const SandboxVerdict& verdict) {
    // The cause and the remedy are the shell's own texts, looked up in the catalogue as they are;
    // what bubblewrap said itself has no translation and stays as it said it. (An empty text is
    // never looked up: its translation is the catalogue's header.)
    const auto translated = [](const std::string& text) { return text.empty() ? "" : _(text.c_str()); };
    // TRANSLATORS: the text of the window shown when Kestrona cannot start because its sandbox
    // does not work; %1$s is what was found (such as "/usr/bin/bwrap is missing or not
    // executable"), %2$s what to do about it (such as "install the package bubblewrap").
    return i18n::text_printf(_("The sandbox that keeps web pages away from your files (bubblewrap) does not work "
                               "here: %1$s. To fix it, %2$s."),
                             translated(verdict.cause), translated(verdict.remedy));
}

}  // namespace kestrona::sandbox
