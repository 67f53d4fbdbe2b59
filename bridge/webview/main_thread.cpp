#include "bridge/webview/main_thread.h"

#include <glib.h>

#include <cstdio>
#include <exception>

#include "platform/glib/thread_handover.h"

namespace kestrona::bridge {

namespace {

void run_guarded(const std::function<void()>& work) {
    // Nothing may unwind into GLib's dispatch loop or into the engine's signal emission.
    try {
        work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kestrona: main-thread task failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "kestrona: main-thread task failed\n");
    }
}

}  // namespace

void run_on_main_thread(std::function<void()> work) {
    // Not g_main_context_invoke: from a worker thread it would run the work right there whenever
    // the UI thread happens to be outside its loop.
    if (g_main_context_is_owner(g_main_context_default())) {
        run_guarded(work);
        return;
    }
    auto* handed = new std::function<void()>(std::move(work));
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        +[](gpointer data) -> gboolean {
            glib::received(data);
            run_guarded(*static_cast<std::function<void()>*>(data));
            return G_SOURCE_REMOVE;
        },
        handed, +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    // Marked once the source that carries it is built: the loop frees that source too.
    glib::handing_over(handed);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

}  // namespace kestrona::bridge
