// The name under which desktops know the shell's windows: the X11 window class and the Wayland
// app id. Docks and window switchers tie a window to its launcher entry (and its icon) by this
// name, so it is the application id, which also names the installed launcher entry.
#pragma once

#include <string>

namespace kestrona::instance {

// The program name: the X11 class's instance part and the Wayland app id. Must be set before GTK
// starts, which otherwise takes the executable's file name.
void adopt_program_name(const std::string& application_id);

// The X11 class's class part. Must be set after GTK has started: while it starts, GDK derives the
// class from the program name by capitalising it, replacing any class set before.
void adopt_program_class(const std::string& application_id);

}  // namespace kestrona::instance
