#include "bridge/webview/main_thread.h"

#include <glib.h>

#include <cstdio>
#include <exception>

namespace kestrona::bridge {

void post_to_main_thread(std::function<void()> work) {
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        +[](gpointer data) -> gboolean {
            // Nothing may unwind into GLib's dispatch loop.
            try {
                (*static_cast<std::function<void()>*>(data))();
            } catch (const std::exception& error) {
                std::fprintf(stderr, "kestrona: main-thread task failed: %s\n", error.what());
            } catch (...) {
                std::fprintf(stderr, "kestrona: main-thread task failed\n");
            }
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(work)), +[](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

}  // namespace kestrona::bridge
