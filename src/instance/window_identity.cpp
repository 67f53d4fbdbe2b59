/*
 * Both functions hand the application id unchanged to process-wide settings, one in GLib and one
 * in GDK.
 */
#include "src/instance/window_identity.h"

#include <gdk/gdk.h>
#include <glib.h>

namespace kestrona::instance {

void adopt_program_name(const std::string& application_id) { g_set_prgname(application_id.c_str()); }

void adopt_program_class(const std::string& application_id) { gdk_set_program_class(application_id.c_str()); }

}  // namespace kestrona::instance
