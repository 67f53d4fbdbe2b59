#include "desktop/opener/detached_spawn.h"

#include <glib.h>
#include <unistd.h>

namespace kestrona::opener {
namespace {

void start_new_session(gpointer) { setsid(); }

}  // namespace

std::expected<void, std::string> spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::unexpected("no program to start");
    std::vector<char*> raw;
    raw.reserve(argv.size() + 1);
    for (const auto& arg : argv) raw.push_back(const_cast<char*>(arg.c_str()));
    raw.push_back(nullptr);

    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib forks an intermediate process that starts the program
    // and exits, so the program is re-parented away from the shell and the shell never waits for
    // it; exec failures still come back through GLib's error pipe.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL |
                                                G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
    g_autoptr(GError) error = nullptr;
    if (!g_spawn_async(nullptr, raw.data(), nullptr, flags, start_new_session, nullptr, nullptr, &error)) {
        return std::unexpected(std::string(error->message));
    }
    return {};
}

}  // namespace kestrona::opener
