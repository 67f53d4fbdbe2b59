// What the buttons of a finished download's notification do: "Open" hands the file to the
// desktop's default application for its type, "Show in Files" shows it selected in the file
// manager, or opens its folder where no file manager answers. Both reach only files the shell
// itself downloaded and announced: the action's target is the download's number, never a path.
#pragma once

#include "src/downloads/download_announcements.h"

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>

namespace kestrona::downloads {

// Hands a path to the desktop.
using PathHandler = std::function<void(const std::string& path)>;

struct DownloadActionHandlers {
    PathHandler open;  // opens the file with the desktop's default application for it
    PathHandler show;  // shows the file in the file manager, or else opens its folder
};

// The desktop's, both on a worker thread so that the window never waits for the desktop: the
// shell's opener, and the file manager on the session bus with the opener for the folder where
// there is none.
[[nodiscard]] DownloadActionHandlers desktop_download_handlers();

// Adds the actions open_action and show_action (target: a uint32) to `actions`, normally the
// application. A number the announcements do not know does nothing.
void install_download_actions(GActionMap* actions, std::shared_ptr<const DownloadAnnouncements> announcements,
                              DownloadActionHandlers handlers);

}  // namespace kestrona::downloads
