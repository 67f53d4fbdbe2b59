/*
 * Connects one handler to the context's download-started signal, which gives each new download its
 * own state and four signal handlers that share it. Deciding the destination creates the partial
 * file, received data moves the launcher's progress, a failure discards the partial file and
 * announces the reason, and finishing claims the final name. WebKit emits finished after failed
 * too, so the failure handler leaves a flag that keeps the finishing handler from placing the
 * file.
 */
#include "src/downloads/download_saving.h"

#include "platform/i18n/i18n.h"
#include "src/downloads/download_actions.h"
#include "src/downloads/downloads_folder.h"
#include "src/downloads/file_name.h"
#include "src/downloads/partial_file.h"

#include <optional>
#include <string>
#include <utility>

namespace kestrona::downloads {
namespace {

// On a context this key marks that the handler is connected; on a download it holds the Download
// state.
constexpr const char* saving_key = "kestrona-download-saving";

struct Download {
    DownloadReports reports;
    std::optional<PartialFile> partial;
    std::string name;                    // the safe name, for messages
    std::optional<std::string> refused;  // why the shell cancelled the download itself
    bool failed = false;
};

template <typename Body>
void guarded(Body&& body) {
    try {
        body();
    } catch (...) {
        // Nothing may unwind into the engine; the download then ends as the engine decides.
    }
}

// Needed when a download fails before on_decide_destination has stored a name. Without a response
// or a suggestion, safe_file_name turns the empty text into "download".
std::string name_from_response(WebKitDownload* download) {
    WebKitURIResponse* response = webkit_download_get_response(download);
    const char* suggested = response != nullptr ? webkit_uri_response_get_suggested_filename(response) : nullptr;
    return safe_file_name(suggested != nullptr ? suggested : "");
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested, gpointer data) {
    auto& state = *static_cast<Download*>(data);
    guarded([&] {
        state.name = safe_file_name(suggested != nullptr ? suggested : "");
        auto folder = prepare_downloads_folder();
        auto partial = folder ? create_partial_file(std::move(*folder), state.name)
                              : std::expected<PartialFile, std::string>(std::unexpected(folder.error()));
        if (!partial) {
            // Stored before the cancel, because cancelling leads to on_failed, which prefers this
            // reason to the engine's own message about a cancelled download.
            state.refused = partial.error();
            webkit_download_cancel(download);
            return;
        }
        state.partial = std::move(*partial);
        // The engine refuses to write over an existing file and removes the destination when it
        // fails; the destination is the shell's own empty partial file, the only file it may
        // write over or remove.
        webkit_download_set_allow_overwrite(download, TRUE);
        webkit_download_set_destination(download, state.partial->path.c_str());
    });
    // TRUE stops the signal's other handlers from choosing a destination, also when the download
    // was refused above.
    return TRUE;
}

void on_received_data(WebKitDownload* download, guint64, gpointer data) {
    auto& state = *static_cast<Download*>(data);
    guarded([&] {
        if (!state.reports.progress) return;
        state.reports.progress->update(download, webkit_download_get_estimated_progress(download));
    });
}

void on_failed(WebKitDownload* download, GError* error, gpointer data) {
    auto& state = *static_cast<Download*>(data);
    guarded([&] {
        state.failed = true;
        if (state.partial) discard(*state.partial);
        if (state.name.empty()) state.name = name_from_response(download);
        const std::string reason = state.refused.value_or(error != nullptr ? error->message : _("the download failed"));
        state.reports.announcements->failed(state.name, reason);
    });
}

void on_finished(WebKitDownload* download, gpointer data) {
    auto& state = *static_cast<Download*>(data);
    guarded([&] {
        // Comes before the early return, so that a failed download leaves the launcher's mean as
        // well.
        if (state.reports.progress) state.reports.progress->remove(download);
        if (state.failed || !state.partial) return;
        auto placed = give_final_name(*state.partial);
        if (!placed) {
            discard(*state.partial);
            state.reports.announcements->failed(state.name, placed.error());
            return;
        }
        // The returned path can differ from state.name: with report.pdf already taken it ends in
        // "report (1).pdf", and the notification has to name that file.
        state.reports.announcements->finished(*placed);
    });
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    guarded([&] {
        auto* state = new Download();
        state->reports = *static_cast<const DownloadReports*>(data);
        // The state lives as long as the download, and the handlers with it.
        g_object_set_data_full(G_OBJECT(download), saving_key, state,
                               +[](gpointer owned) { delete static_cast<Download*>(owned); });
        g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), state);
        g_signal_connect(download, "received-data", G_CALLBACK(on_received_data), state);
        g_signal_connect(download, "failed", G_CALLBACK(on_failed), state);
        g_signal_connect(download, "finished", G_CALLBACK(on_finished), state);
    });
}

}  // namespace

void save_downloads(WebKitWebContext* context, DownloadReports reports) {
    // A second connection would run on_download_started twice for each download, and the second
    // state would replace and free the first while the first set of handlers still points at it.
    if (g_object_get_data(G_OBJECT(context), saving_key) != nullptr) return;
    g_object_set_data(G_OBJECT(context), saving_key, GINT_TO_POINTER(1));
    // The closure owns this copy of the reports and deletes it when the handler is disconnected,
    // at the latest with the context.
    g_signal_connect_data(context, "download-started", G_CALLBACK(on_download_started),
                          new DownloadReports(std::move(reports)),
                          +[](gpointer data, GClosure*) { delete static_cast<DownloadReports*>(data); },
                          G_CONNECT_DEFAULT);
}

void save_downloads_for_application(WebKitWebContext* context, GApplication* application,
                                    std::shared_ptr<notifications::Notifier> notifier,
                                    std::shared_ptr<launcher::Launcher> launcher) {
    // The actions and the download handlers share this one object, so the number carried by a
    // notification's button finds the path that finished() stored under it.
    auto announcements = std::make_shared<DownloadAnnouncements>(std::move(notifier));
    install_download_actions(G_ACTION_MAP(application), announcements, desktop_download_handlers());
    save_downloads(context, {.announcements = std::move(announcements),
                             .progress = std::make_shared<LauncherProgress>(std::move(launcher))});
}

}  // namespace kestrona::downloads
