// The "opener" plug-in's page commands, each a task on the bridge's worker pool:
//   "open_url" {url, with?} → null: the address must be accepted by the opener's scope with
//     that program (the shell's scope accepts mailto:, tel:, http: and https: addresses, with
//     the desktop's default handler only);
//   "open_path" {path, with?} → null: an absolute path, judged by the same scope as its file
//     address (which the shell's scope accepts for no path);
//   "reveal_item_in_dir" {paths} → null: shows the files in the desktop's file manager.
#pragma once

#include "bridge/access/access_control.h"
#include "bridge/transport/plugin_store.h"
#include "bridge/transport/worker_pool.h"
#include "desktop/file_manager/file_manager.h"

namespace kestrona::commands {

// How the commands reach the desktop; tests replace both.
struct OpenerActions {
    file_manager::OpenFunction open;             // the external opener's open operation by default
    file_manager::ShowItemsFunction show_items;  // the file manager on the session bus by default
};

[[nodiscard]] OpenerActions desktop_opener_actions();

// `pool` and `access` must outlive the plug-in store.
void install_opener_commands(transport::PluginStore& plugins, transport::WorkerPool& pool,
                             const access::AccessControl& access, OpenerActions actions = desktop_opener_actions());

}  // namespace kestrona::commands
