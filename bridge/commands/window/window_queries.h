// The window queries granted to local pages, answered from GTK on the UI thread.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string_view>

#include "bridge/commands/support/command_result.h"
#include "bridge/transport/request_body.h"

namespace kestrona::commands {

// Whether `command` is one of the queries below.
[[nodiscard]] bool is_window_query(std::string_view command);

// UI thread. Answers the query `command` about `window`:
//   is_maximized, is_minimized, is_fullscreen, is_focused, is_decorated, is_resizable,
//   is_maximizable, is_minimizable, is_closable, is_visible, is_enabled, is_always_on_top → bool;
//   title → text; theme → "light" or "dark"; scale_factor → number;
//   inner_position, outer_position → {x, y}; inner_size, outer_size → {width, height};
//   current_monitor, primary_monitor → monitor or null; available_monitors → list;
//   monitor_from_point {x, y} → monitor or null; cursor_position → {x, y};
//   activity_name, scene_identifier → an error: desktop windows have neither.
// Nothing when `command` is not a query.
[[nodiscard]] std::optional<CommandResult> answer_window_query(std::string_view command, GtkWindow* window,
                                                               const transport::RequestBody& body);

}  // namespace kestrona::commands
