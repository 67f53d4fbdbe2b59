#include "desktop/opener/detached_spawn.h"

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "desktop/program_lookup/program_lookup.h"

extern char** environ;

namespace kestrona::opener {
namespace {

// Owns the spawn attributes and file actions for one start.
struct SpawnSetup {
    posix_spawnattr_t attributes{};
    posix_spawn_file_actions_t actions{};

    SpawnSetup() {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
        // Default signal handling and an empty mask, whatever the shell's threads have set.
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        // Standard streams on the null device, and none of the shell's other descriptors.
        for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY,
                                             0);
        }
        posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// The intermediate is the system's "setsid --fork": it starts the program in a new session and
// exits at once. It is started with posix_spawn, which does not copy the shell's address space:
// a fork of the shell (hundreds of megabytes of engine mappings) stalls every other thread of
// the shell while it runs, and a page can ask for many launches in a row.
std::expected<void, std::string> spawn_through_setsid(const std::string& setsid, const std::string& program,
                                                      const std::vector<std::string>& argv) {
    std::vector<std::string> full{setsid, "--fork", program};
    full.insert(full.end(), argv.begin() + 1, argv.end());
    auto raw = programs::argv_pointers(full);
    const SpawnSetup setup;
    pid_t intermediate = 0;
    if (const int error = posix_spawn(&intermediate, setsid.c_str(), &setup.actions, &setup.attributes, raw.data(),
                                      environ);
        error != 0) {
        return std::unexpected(programs::not_executed_message(setsid, error));
    }
    int status = 0;
    while (waitpid(intermediate, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::unexpected("Failed to start child process “" + program + "” (the intermediate process failed)");
    }
    return {};
}

void start_new_session(gpointer) { setsid(); }

// Without the system's setsid: GLib's spawn with an intermediate process, which forks the shell.
std::expected<void, std::string> spawn_through_glib(const std::vector<std::string>& argv) {
    auto raw = programs::argv_pointers(argv);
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

}  // namespace

std::expected<void, std::string> spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return std::unexpected("no program to start");
    // The intermediate reports no failure of its own exec, so the program is looked up first:
    // a launcher that is not installed is what makes the caller try the next one.
    auto program = programs::find_program(argv.front());
    if (!program) return std::unexpected(std::move(program.error()));
    const auto setsid = programs::find_program("setsid");
    if (!setsid) return spawn_through_glib(argv);
    return spawn_through_setsid(*setsid, *program, argv);
}

}  // namespace kestrona::opener
