// A trace of the context menus the window shows, for whoever watches the shell from outside (the
// end-to-end tests read it, since a popup menu is not visible to them any other way). With
// G_MESSAGES_DEBUG naming "kestrona-context-menu" (or "all"), each menu is written as one debug
// line naming its items' actions in order, and its closing as another; otherwise nothing is
// written. Only the actions are written: never the link's address or anything of the page.
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::window::context_menu {

inline constexpr const char* menu_trace_domain = "kestrona-context-menu";

// "shown: ACTION ACTION ...": the engine's items by their stock action's name, the shell's own
// by their action's name, a separator as "-".
void trace_menu_shown(WebKitContextMenu* menu);

void trace_menu_closed();

}  // namespace kestrona::window::context_menu
