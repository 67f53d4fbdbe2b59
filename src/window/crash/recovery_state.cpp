/*
 * One switch holds the transition table; the phase matters only for a crash.
 */
#include "src/window/crash/recovery_state.h"

namespace kestrona::window::crash {

RecoveryAction RecoveryState::on(RecoveryEvent event) {
    switch (event) {
        case RecoveryEvent::process_ended_by_shell:
            return RecoveryAction::none;
        case RecoveryEvent::page_loaded:
            phase_ = Phase::watching;
            return RecoveryAction::none;
        case RecoveryEvent::process_crashed:
            if (phase_ == Phase::watching) {
                phase_ = Phase::reloading;
                return RecoveryAction::reload;
            }
            // Reached from reloading and given_up alike. The events crash, crash, page_loaded,
            // crash therefore give reload, none, none, reload.
            phase_ = Phase::given_up;
            return RecoveryAction::none;
    }
    return RecoveryAction::none;
}

}  // namespace kestrona::window::crash
