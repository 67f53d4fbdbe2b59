// Every download of the web engine, whether a server's response, a blob: or data: address or an
// item of the context menu, saved without ever costing the user a file: into the Downloads
// folder, under a safe name, through a partial file of the shell's own, and under its final name
// only when complete and only where no file is. The user is told when it finishes or fails, and
// the launcher shows how far the downloads in progress are.
#pragma once

#include "src/downloads/download_announcements.h"
#include "src/downloads/launcher_progress.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace kestrona::downloads {

// Where the shell reports on its downloads.
struct DownloadReports {
    std::shared_ptr<DownloadAnnouncements> announcements;
    std::shared_ptr<LauncherProgress> progress;  // none: no progress shown
};

// Takes over the downloads of `context` (once; later calls for the same context do nothing).
void save_downloads(WebKitWebContext* context, DownloadReports reports);

// What the shell uses: announced through `notifier`, with the announcements' buttons as actions
// of `application`, and the progress shown on `launcher`.
void save_downloads_for_application(WebKitWebContext* context, GApplication* application,
                                    std::shared_ptr<notifications::Notifier> notifier,
                                    std::shared_ptr<launcher::Launcher> launcher);

}  // namespace kestrona::downloads
