// What the window does when its web process ends, step by step: one reload for a page that had
// loaded, none for a reload that crashes before it loads, and armed again by any page that loads.
#include "src/window/crash/recovery_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrona::window::crash {
namespace {

using Event = RecoveryEvent;
using Action = RecoveryAction;
using Phase = RecoveryState::Phase;

// `action` is what the state answers to the event, and `phase` is where it stands afterwards.
struct Step {
    Event event;
    Action action;
    Phase phase;
};

// The name also becomes the suffix of the generated test's name, so it must be unique and use only
// letters, digits and underscores.
struct Story {
    const char* name;
    std::vector<Step> steps;
};

class RecoveryStateTest : public testing::TestWithParam<Story> {};

TEST_P(RecoveryStateTest, FollowsTheTable) {
    // Each story starts from a fresh state, so its first step is judged from `watching` and no
    // story depends on another.
    RecoveryState state;
    EXPECT_EQ(state.phase(), Phase::watching);
    int number = 0;
    for (const auto& [event, action, phase] : GetParam().steps) {
        ++number;
        // This call moves the state, so it must come before the phase is read. A mismatch does not
        // stop the story; the step number, counted from 1, tells where it first went wrong.
        EXPECT_EQ(state.on(event), action) << "step " << number;
        EXPECT_EQ(state.phase(), phase) << "step " << number;
    }
}

// A crash while watching asks for a reload; a crash while reloading gives up, and further crashes
// change nothing. A loaded page leads back to `watching` from any phase, so a later crash gets its
// own reload. The shell ending the process leaves the phase alone, even during a reload: in that
// story the phase stays `reloading` until the page has loaded.
INSTANTIATE_TEST_SUITE_P(
    Stories, RecoveryStateTest,
    testing::Values(
        Story{"crash_of_a_loaded_page_reloads_it",
              {{Event::process_crashed, Action::reload, Phase::reloading},
               {Event::page_loaded, Action::none, Phase::watching}}},
        Story{"crash_during_the_reload_is_left_alone",
              {{Event::process_crashed, Action::reload, Phase::reloading},
               {Event::process_crashed, Action::none, Phase::given_up},
               {Event::process_crashed, Action::none, Phase::given_up}}},
        Story{"every_loaded_reload_arms_the_next_recovery",
              {{Event::process_crashed, Action::reload, Phase::reloading},
               {Event::page_loaded, Action::none, Phase::watching},
               {Event::process_crashed, Action::reload, Phase::reloading},
               {Event::page_loaded, Action::none, Phase::watching},
               {Event::process_crashed, Action::reload, Phase::reloading}}},
        Story{"the_users_reload_that_loads_arms_it_again_after_giving_up",
              {{Event::process_crashed, Action::reload, Phase::reloading},
               {Event::process_crashed, Action::none, Phase::given_up},
               {Event::page_loaded, Action::none, Phase::watching},
               {Event::process_crashed, Action::reload, Phase::reloading}}},
        Story{"the_shell_ending_its_process_is_no_crash",
              {{Event::process_ended_by_shell, Action::none, Phase::watching},
               {Event::process_crashed, Action::reload, Phase::reloading},
               {Event::process_ended_by_shell, Action::none, Phase::reloading},
               {Event::page_loaded, Action::none, Phase::watching}}},
        Story{"a_load_report_twice_changes_nothing",
              {{Event::page_loaded, Action::none, Phase::watching},
               {Event::page_loaded, Action::none, Phase::watching},
               {Event::process_crashed, Action::reload, Phase::reloading}}}),
    [](const auto& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace kestrona::window::crash
