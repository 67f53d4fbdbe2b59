/*
 * Runs the sandbox decision over a table of system descriptions and checks the outcome and, for
 * refusals, the texts given to the user. Each row starts as the usual desktop and changes just the
 * facts its case is about, so a different verdict can be traced to those facts. The facts are
 * values written here rather than read from the machine. A separate case takes one refused verdict
 * on to the message built from it.
 */
#include "src/sandbox/sandbox_verdict.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrona::sandbox {
namespace {

// A Debian desktop where everything the engine needs is in place.
SandboxFacts usual_desktop() {
    // With no trial recorded, this state yields NeedsTrial; a case that wants a final answer sets
    // a trial or a fact that settles the matter without one.
    return {.engine_unsandboxed_variable = std::nullopt,
            .inside_flatpak = false,
            .inside_container = false,
            .bubblewrap_runs = true,
            .dbus_proxy_runs = true,
            .trial = std::nullopt,
            .apparmor_restricts_user_namespaces = std::nullopt,
            .unprivileged_user_namespaces = std::nullopt,
            .max_user_namespaces = 63000};
}

TrialStart failed(std::string said) { return {.started = false, .error = std::move(said)}; }

struct Case {
    std::string name;
    SandboxFacts facts;
    SandboxOutcome outcome;
    // Matched as a substring, so a row may hold a fragment such as "No permissions" while the
    // cause carries the whole message.
    std::string cause_has;   // part of the cause, for refusals
    std::string remedy_has;  // part of the remedy, for refusals
};

// Each call builds a fresh description and hands the callable a reference to it, so no row sees
// another row's change.
template <typename Change>
SandboxFacts with(Change change) {
    auto facts = usual_desktop();
    change(facts);
    return facts;
}

// with() runs each lambda at once, while uid_map is still in scope, so capturing it by reference
// leaves nothing dangling in the returned rows.
std::vector<Case> cases() {
    const std::string uid_map = "bwrap: setting up uid map: Permission denied";
    return {
        {"nothing rules it out: a trial decides", usual_desktop(), SandboxOutcome::NeedsTrial, "", ""},
        {"the trial starts", with([](auto& f) { f.trial = TrialStart{.started = true, .error = {}}; }),
         SandboxOutcome::Sandboxed, "", ""},
        {"Ubuntu's AppArmor rule keeps user namespaces from the program",
         with([&](auto& f) {
             f.apparmor_restricts_user_namespaces = 1;
             f.trial = failed(uid_map);
         }),
         SandboxOutcome::Refused, uid_map, "/etc/apparmor.d/kestrona"},
        {"the AppArmor switch is there but off: the general remedy",
         with([&](auto& f) {
             // The optional holds 0 here, which is not the same as being empty: testing only for
             // presence would pick the AppArmor remedy.
             f.apparmor_restricts_user_namespaces = 0;
             f.trial = failed("bwrap: No permissions to creating new namespace");
         }),
         SandboxOutcome::Refused, "No permissions to creating new namespace", "allow bubblewrap"},
        {"unprivileged user namespaces switched off",
         with([](auto& f) {
             // For this setting 0 is the blocking state, the reverse of the AppArmor switch in the
             // row above.
             f.unprivileged_user_namespaces = 0;
             f.trial = failed("bwrap: No permissions to creating new namespace");
         }),
         SandboxOutcome::Refused, "No permissions", "kernel.unprivileged_userns_clone"},
        {"no user namespaces at all",
         with([](auto& f) {
             // The error speaks of space on a device, so the fitting remedy has to come from the
             // limit of 0.
             f.max_user_namespaces = 0;
             f.trial = failed("bwrap: Creating new namespace failed: No space left on device");
         }),
         SandboxOutcome::Refused, "No space left on device", "user.max_user_namespaces"},
        {"a trial that fails without a word still names bubblewrap",
         with([](auto& f) { f.trial = failed(""); }), SandboxOutcome::Refused, "bubblewrap failed", "allow bubblewrap"},
        {"bubblewrap missing", with([](auto& f) { f.bubblewrap_runs = false; }), SandboxOutcome::Refused,
         "/usr/bin/bwrap", "package bubblewrap"},
        {"the bus proxy missing", with([](auto& f) { f.dbus_proxy_runs = false; }), SandboxOutcome::Refused,
         "/usr/bin/xdg-dbus-proxy", "package xdg-dbus-proxy"},
        {"a container the engine would not sandbox in", with([](auto& f) { f.inside_container = true; }),
         SandboxOutcome::Refused, "container", "outside the container"},
        {"inside Flatpak the portal sandboxes, with no bubblewrap of ours",
         with([](auto& f) {
             // Missing bubblewrap alone is a refusal, as an earlier row shows, so being inside
             // Flatpak has to outrank it.
             f.inside_flatpak = true;
             f.bubblewrap_runs = false;
         }),
         SandboxOutcome::Sandboxed, "", ""},
        {"the engine's own variable: the user chose to run unsandboxed",
         with([&](auto& f) {
             // The same failed trial would otherwise lead to a refusal, which shows that the
             // variable takes precedence over the trial.
             f.engine_unsandboxed_variable = "1";
             f.trial = failed(uid_map);
         }),
         SandboxOutcome::UnsandboxedByEngine, "", ""},
        {"the engine reads 0 as not set", with([](auto& f) { f.engine_unsandboxed_variable = "0"; }),
         SandboxOutcome::NeedsTrial, "", ""},
    };
}

TEST(SandboxVerdict, FollowsWhatTheSystemShows) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto verdict = decide_sandbox(c.facts);
        EXPECT_EQ(verdict.outcome, c.outcome);
        if (c.outcome == SandboxOutcome::Refused) {
            EXPECT_NE(verdict.cause.find(c.cause_has), std::string::npos) << verdict.cause;
            EXPECT_NE(verdict.remedy.find(c.remedy_has), std::string::npos) << verdict.remedy;
        } else {
            // Cause and remedy belong to refusals alone; NeedsTrial, Sandboxed and
            // UnsandboxedByEngine must leave both empty.
            EXPECT_TRUE(verdict.cause.empty());
            EXPECT_TRUE(verdict.remedy.empty());
        }
    }
}

TEST(SandboxVerdict, TheRefusalIsOneLineNamingSandboxCauseAndRemedy) {
    auto facts = usual_desktop();
    facts.apparmor_restricts_user_namespaces = 1;
    facts.trial = failed("bwrap: setting up uid map: Permission denied");
    const auto message = refusal_message(decide_sandbox(facts));
    EXPECT_EQ(message.find('\n'), std::string::npos);
    EXPECT_NE(message.find("sandbox"), std::string::npos);
    EXPECT_NE(message.find("bwrap: setting up uid map: Permission denied"), std::string::npos);
    // Stricter than the table, which looks for the profile's path alone: the message must carry
    // the command that loads it.
    EXPECT_NE(message.find("apparmor_parser -r /etc/apparmor.d/kestrona"), std::string::npos);
}

}  // namespace
}  // namespace kestrona::sandbox
