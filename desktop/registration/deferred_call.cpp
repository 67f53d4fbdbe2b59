#include "desktop/registration/deferred_call.h"

#include <glib.h>

#include <utility>

namespace kestrona::deep_link {
namespace {

gboolean run_once(gpointer data) {
    auto* call = static_cast<std::function<void()>*>(data);
    // No exception may unwind into the main loop; registration outcomes are advisory anyway.
    try {
        (*call)();
    } catch (...) {
    }
    return G_SOURCE_REMOVE;
}

void destroy_call(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

void call_soon(std::function<void()> call) {
    g_autoptr(GMainContext) context = g_main_context_ref_thread_default();
    g_autoptr(GSource) source = g_idle_source_new();
    g_source_set_callback(source, run_once, new std::function<void()>(std::move(call)), destroy_call);
    g_source_attach(source, context);
}

}  // namespace kestrona::deep_link
