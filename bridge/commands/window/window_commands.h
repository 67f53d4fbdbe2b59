// The "window" plug-in.
//
// The commands a page's own title bar sends, each a task on the bridge's worker pool that never
// touches a native window itself: "start_dragging", "minimize", "toggle_maximize" and "close"
// hand their change to the UI thread and answer null without waiting for it; "toggle_maximize"
// first asks the UI thread whether the window is maximized and blocks only its worker for the
// answer. "internal_toggle_maximize" (the drag region's double press) toggles only resizable
// windows; "destroy" (sent when a page finishes a close it vetoed) destroys the window.
// Every one takes an optional `label`: absent, null or empty means the caller's window, and a
// label no open window has fails with "window not found". When the UI thread's event loop has
// ended, they fail with "runtime error: " and the reason.
//
// The queries (see window_queries.h) and "get_all_windows" (the open windows' labels) are
// answered at once on the UI thread, which dispatches every command.
//
// Any other command of the plug-in is unknown here; no page is granted one anyway.
#pragma once

#include "bridge/commands/support/main_thread.h"
#include "bridge/commands/window/close_requests.h"
#include "bridge/commands/window/window_lookup.h"
#include "bridge/transport/plugin_store.h"
#include "bridge/transport/worker_pool.h"

namespace kestrona::commands {

// Every argument must outlive the plug-in store and the worker pool's last task.
void install_window_commands(transport::PluginStore& plugins, transport::WorkerPool& pool, MainThread& main_thread,
                             const WindowLookup& windows, CloseRequests& close_requests);

}  // namespace kestrona::commands
