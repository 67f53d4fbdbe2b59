#include "desktop/registration/desktop_programs.h"

#include "desktop/program_lookup/program_lookup.h"
#include "desktop/registration/deferred_call.h"

#include <gio/gio.h>

#include <memory>
#include <utility>

namespace kestrona::deep_link {
namespace {

enum class Urgency {
    awaited,     // someone waits for the result
    background,  // runs behind a window that is still drawing its first page
};

GSubprocess* start(const ProgramArguments& argv, GSubprocessFlags flags, Urgency urgency, std::string& error_text) {
    if (argv.empty()) {
        error_text = "no program to run";
        return nullptr;
    }
    // Background programs run under the system's "nice" at the lowest priority, which still gets
    // its turn on a busy machine: registration is late, never lost, and the programs they start
    // inherit it. A wrapper rather than a set-up function in the child, so that GLib can start
    // the program without forking the whole shell.
    ProgramArguments wrapped;
    if (urgency == Urgency::background) {
        // Looked up first: behind the wrapper, a missing program would look like a started one.
        auto program = programs::find_program(argv.front());
        if (!program) {
            error_text = std::move(program.error());
            return nullptr;
        }
        if (const auto nice = programs::find_program("nice")) wrapped = {*nice, "-n", "19"};
        wrapped.push_back(std::move(*program));
        wrapped.insert(wrapped.end(), argv.begin() + 1, argv.end());
    } else {
        wrapped = argv;
    }
    const auto pointers = programs::argv_pointers(wrapped);
    g_autoptr(GError) error = nullptr;
    GSubprocess* process = g_subprocess_newv(pointers.data(), flags, &error);
    if (process == nullptr) error_text = error->message;
    return process;
}

struct ProgramChain {
    std::vector<ProgramArguments> programs;
    std::size_t next = 0;
    ProgramsDone on_done;
};

void finish(std::unique_ptr<ProgramChain> chain, RegistrationResult result) {
    if (!chain->on_done) return;
    call_soon([done = std::move(chain->on_done), result = std::move(result)] { done(result); });
}

void start_next(std::unique_ptr<ProgramChain> chain);

void on_program_ended(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ProgramChain> chain{static_cast<ProgramChain*>(data)};
    try {
        // The exit status says nothing we act on; only the end of the program matters here.
        g_subprocess_wait_finish(G_SUBPROCESS(source), result, nullptr);
        start_next(std::move(chain));
    } catch (...) {
    }
}

void start_next(std::unique_ptr<ProgramChain> chain) {
    if (chain->next == chain->programs.size()) {
        finish(std::move(chain), {});
        return;
    }
    std::string error_text;
    g_autoptr(GSubprocess) process = start(chain->programs[chain->next], G_SUBPROCESS_FLAGS_NONE, Urgency::background, error_text);
    if (process == nullptr) {
        finish(std::move(chain), std::unexpected(RegistrationError{error_text}));
        return;
    }
    ++chain->next;
    g_subprocess_wait_async(process, nullptr, on_program_ended, chain.release());
}

}  // namespace

RegistrationResult run_program(const ProgramArguments& argv) {
    std::string error_text;
    g_autoptr(GSubprocess) process = start(argv, G_SUBPROCESS_FLAGS_NONE, Urgency::awaited, error_text);
    if (process == nullptr) return std::unexpected(RegistrationError{error_text});
    g_subprocess_wait(process, nullptr, nullptr);
    return {};
}

std::expected<std::string, RegistrationError> run_program_for_output(const ProgramArguments& argv) {
    std::string error_text;
    g_autoptr(GSubprocess) process = start(argv, G_SUBPROCESS_FLAGS_STDOUT_PIPE, Urgency::awaited, error_text);
    if (process == nullptr) return std::unexpected(RegistrationError{error_text});
    g_autoptr(GBytes) output = nullptr;
    g_autoptr(GError) error = nullptr;
    if (!g_subprocess_communicate(process, nullptr, nullptr, &output, nullptr, &error)) {
        return std::unexpected(RegistrationError{error->message});
    }
    gsize size = 0;
    const auto* data = output != nullptr ? static_cast<const gchar*>(g_bytes_get_data(output, &size)) : nullptr;
    if (data == nullptr || size == 0) return std::string{};
    g_autofree gchar* valid = g_utf8_make_valid(data, static_cast<gssize>(size));
    return std::string{valid};
}

void run_programs_in_order_async(std::vector<ProgramArguments> programs, ProgramsDone on_done) {
    auto chain = std::make_unique<ProgramChain>();
    chain->programs = std::move(programs);
    chain->on_done = std::move(on_done);
    start_next(std::move(chain));
}

}  // namespace kestrona::deep_link
