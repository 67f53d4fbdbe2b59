// What the window does when its web process ends, as a table of states apart from GTK.
//
// A crash of a page that had loaded is answered with one reload. A crash while that reload is
// still loading is left alone: a page that kills its process before it has loaded would
// otherwise be reloaded in a loop. A crash after the page has given up that way waits for the
// user's own reload (which, once it has loaded, arms the recovery again).
//
// "Loaded" is heard from the page's document itself (see crash_recovery.cpp), ahead of anything
// the page's own scripts can do once it has loaded: there is no order of events in which the
// page has shown itself loaded to anyone while the shell still counts it as loading.
#pragma once

namespace kestrona::window::crash {

enum class RecoveryEvent {
    process_crashed,        // the web process ended by itself or was killed
    process_ended_by_shell,  // the shell ended it (never a crash)
    page_loaded,            // the top document of the view finished loading
};

enum class RecoveryAction { none, reload };

class RecoveryState {
public:
    enum class Phase {
        watching,   // the page has loaded since the last crash: a crash is answered
        reloading,  // the reload after a crash has not loaded yet
        given_up,   // that reload crashed too: nothing until a page loads
    };

    [[nodiscard]] RecoveryAction on(RecoveryEvent event);
    [[nodiscard]] Phase phase() const { return phase_; }

private:
    Phase phase_ = Phase::watching;
};

}  // namespace kestrona::window::crash
