#include "bridge/webview/main_thread.h"

#include <glib.h>

#include "platform/glib/thread_handover.h"

namespace kestrona::bridge {

void run_on_main_thread(std::function<void()> work) {
    // Not g_main_context_invoke: from a worker thread it would run the work right there whenever
    // the UI thread happens to be outside its loop.
    if (g_main_context_is_owner(g_main_context_default())) {
        glib::run_guarded(work);
        return;
    }
    glib::run_on_ui_thread(std::move(work));
}

}  // namespace kestrona::bridge
