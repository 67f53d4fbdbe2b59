/*
 * Hands a target to an outside program, either the one named or the first default launcher that
 * starts. The background form runs the same call on a GTask worker thread: a heap-allocated job
 * carries the target in and the outcome back, and the task owns that job until after the callback
 * has run.
 */
#include "desktop/opener/open.h"

#include "desktop/opener/detached_spawn.h"
#include "desktop/opener/launchers.h"

#include <gio/gio.h>

#include <utility>

namespace kestrona::opener {

std::expected<void, std::string> open(const std::string& target, const std::optional<std::string>& program) {
    if (program) return spawn_detached({*program, target});

    std::expected<void, std::string> last = std::unexpected("no launcher to try");
    for (const auto& candidate : default_handler_candidates(target, system_facts())) {
        last = spawn_detached(candidate);
        // The first launcher that starts ends the search; otherwise the error of the last one
        // tried is returned.
        if (last) return last;
    }
    return last;
}

namespace {

struct BackgroundOpen {
    std::string target;
    OpenDone done;
    std::expected<void, std::string> outcome = std::unexpected(std::string("not started"));
};

}  // namespace

void open_in_background(std::string target, OpenDone done) {
    auto* job = new BackgroundOpen{std::move(target), std::move(done)};
    // Our reference ends here; the running task keeps itself alive until its callback has run.
    g_autoptr(GTask) task = g_task_new(
        nullptr, nullptr,
        +[](GObject*, GAsyncResult* result, gpointer) {
            auto* finished = static_cast<BackgroundOpen*>(g_task_get_task_data(G_TASK(result)));
            if (!finished->done) return;
            try {
                finished->done(std::move(finished->outcome));
            } catch (...) {
                // Nothing may unwind into the main loop.
            }
        },
        nullptr);
    // The task frees the job through this function, so the callback and the worker only borrow it.
    g_task_set_task_data(task, job, +[](gpointer data) { delete static_cast<BackgroundOpen*>(data); });
    g_task_run_in_thread(task, +[](GTask* running, gpointer, gpointer data, GCancellable*) {
        auto* work = static_cast<BackgroundOpen*>(data);
        try {
            work->outcome = open(work->target);
        } catch (...) {
            work->outcome = std::unexpected(std::string("the open operation failed"));
        }
        // TRUE carries no news, since the outcome travels in the job; returning is what schedules
        // the callback, so the outcome must be stored before it.
        g_task_return_boolean(running, TRUE);
    });
}

// Compares exactly: "HTTP" or "http:" is refused.
bool is_openable_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace kestrona::opener
