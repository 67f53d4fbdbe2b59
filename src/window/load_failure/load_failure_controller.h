// The shell's answer to a page of the application that cannot be loaded.
//
// When a main-frame load of an address on the application host fails (the start address, the
// sign-in callback, any navigation inside the application, a reload), the web view shows the
// shell's own failure page in place of the engine's: it names the cause in plain words and has
// a title bar of its own, so the frameless window can still be moved, minimised, maximised and
// closed. The page is shown under the failing address and with the application's origin, so it
// is bridged exactly like the application itself: the four window commands and nothing more.
//
// The address is tried again on its own: after a wait that grows from one second to half a
// minute, at once when the network comes back, and at once when the window is focused again
// after a long time away (a laptop that wakes up). A load that gets no answer is given up after
// a bounded wait and counts as timed out. A certificate the system does not trust is never
// accepted: every retry meets it again.
#pragma once

#include "src/window/load_failure/controller_clock.h"

#include <webkit2/webkit2.h>

#include <chrono>
#include <string>

namespace kestrona::window::load_failure {

// How long a load may go without any answer from the server before it counts as timed out.
inline constexpr std::chrono::seconds answer_bound{30};

// How long the window must have been without focus for focusing it to retry at once.
inline constexpr std::chrono::seconds long_pause{10};

// The clock the controller reads and sets its waits on, and the answer bound it gives a load.
struct LoadFailureTiming {
    std::chrono::milliseconds answer_bound = load_failure::answer_bound;
    ControllerClock* clock = &main_loop_clock();  // borrowed; outlives the view
};

// Starts watching the view's loads. The watch lives as long as the view. `start_address` is where
// a retry of a sign-in callback goes when its single-use code may already have been spent.
// Each failure shown and each retry, with its reason, is written to the recovery trace
// (recovery_trace.h).
void recover_from_load_failures(WebKitWebView* webview, std::string app_host, std::string start_address,
                                LoadFailureTiming timing = {});

// What the reload keys do: while the failure page is shown, retry now; otherwise reload the page
// (`bypass_cache` skips the web cache).
void reload(WebKitWebView* webview, bool bypass_cache);

}  // namespace kestrona::window::load_failure
