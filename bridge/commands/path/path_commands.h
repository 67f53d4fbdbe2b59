// The "path" plug-in: POSIX path computations on texts the page sends, and the user's folders.
#pragma once

#include <string>

#include "bridge/transport/plugin_store.h"

namespace kestrona::commands {

// Commands and their arguments (as the page API sends them):
//   "basename" {path, ext?}, "dirname" {path}, "extname" {path}, "normalize" {path},
//   "is_absolute" {path}, "join" {paths}, "resolve" {paths} (against the working directory),
//   "resolve_directory" {directory: folder number, path?: a relative path inside it}.
// Every command answers at once on the dispatching thread; none touches the file system.
// `identifier` names the application's own folders ("app.kestrona.desktop").
void install_path_commands(transport::PluginStore& plugins, std::string identifier);

}  // namespace kestrona::commands
