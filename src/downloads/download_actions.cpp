/*
 * Registers two GIO actions that share one activation callback, each connection carrying its own
 * heap-allocated context. On activation the target number is looked up in the announcements, and
 * the path found goes to the handler that the context selects.
 */
#include "src/downloads/download_actions.h"

#include "desktop/file_manager/file_manager.h"
#include "desktop/opener/open.h"
#include "platform/glib/gobject_ptr.h"

#include <utility>

namespace kestrona::downloads {
namespace {

struct ActionContext {
    std::shared_ptr<const DownloadAnnouncements> announcements;
    DownloadActionHandlers handlers;
    bool show = false;  // "Show in Files" rather than "Open"
};

void on_activate(GSimpleAction*, GVariant* target, gpointer data) {
    const auto& context = *static_cast<const ActionContext*>(data);
    // g_variant_get_uint32 requires exactly this type, so a missing or differently typed target is
    // dropped first.
    if (target == nullptr || !g_variant_is_of_type(target, G_VARIANT_TYPE_UINT32)) return;
    try {
        const auto path = context.announcements->finished_file(g_variant_get_uint32(target));
        if (!path) return;
        (context.show ? context.handlers.show : context.handlers.open)(*path);
    } catch (...) {
        // Nothing may unwind into the main loop.
    }
}

void add_action(GActionMap* actions, const char* name, ActionContext context) {
    auto action = glib::GObjectPtr<GSimpleAction>::adopt(g_simple_action_new(name, G_VARIANT_TYPE_UINT32));
    // The connection owns the context: the destroy callback deletes it when the closure goes away,
    // so the shared announcements live at least that long.
    g_signal_connect_data(action.get(), "activate", G_CALLBACK(on_activate), new ActionContext(std::move(context)),
                          +[](gpointer data, GClosure*) { delete static_cast<ActionContext*>(data); },
                          G_CONNECT_DEFAULT);
    // The map takes its own reference, so the action outlives the local pointer.
    g_action_map_add_action(actions, G_ACTION(action.get()));
}

}  // namespace

DownloadActionHandlers desktop_download_handlers() {
    return {
        .open = [](const std::string& path) { opener::open_in_background(path); },
        .show = [](const std::string& path) { file_manager::reveal_in_background(path); },
    };
}

void install_download_actions(GActionMap* actions, std::shared_ptr<const DownloadAnnouncements> announcements,
                              DownloadActionHandlers handlers) {
    // This call copies because the next one moves from both parameters; swapping them would
    // register empty handlers here.
    add_action(actions, open_action, {.announcements = announcements, .handlers = handlers, .show = false});
    add_action(actions, show_action,
               {.announcements = std::move(announcements), .handlers = std::move(handlers), .show = true});
}

}  // namespace kestrona::downloads
