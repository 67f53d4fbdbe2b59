#include "src/sandbox/sandbox_probe.h"

#include "platform/glib/gobject_ptr.h"

#include <gio/gio.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

namespace kestrona::sandbox {
namespace {

std::optional<long> read_number_file(const char* path) {
    g_autofree char* text = nullptr;
    if (!g_file_get_contents(path, &text, nullptr, nullptr)) return std::nullopt;
    std::string_view view{text};
    while (!view.empty() && (view.back() == '\n' || view.back() == ' ')) view.remove_suffix(1);
    long value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (error != std::errc{} || end != view.data() + view.size()) return std::nullopt;
    return value;
}

std::optional<int> read_switch_file(const char* path) {
    const auto value = read_number_file(path);
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

bool is_executable_file(const char* path) {
    return g_file_test(path, G_FILE_TEST_IS_REGULAR) && access(path, X_OK) == 0;
}

// Bubblewrap's complaint as one line: its lines joined, surrounding blanks dropped.
std::string one_line(std::string_view text) {
    std::string line;
    bool pending_separator = false;
    for (const char c : text) {
        if (c == '\n' || c == '\r') {
            pending_separator = !line.empty();
            continue;
        }
        if (pending_separator) line += "; ";
        pending_separator = false;
        line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

SandboxFacts read_sandbox_facts() {
    SandboxFacts facts;
    if (const char* value = g_getenv(kEngineUnsandboxedVariable)) facts.engine_unsandboxed_variable = value;
    facts.inside_flatpak = g_file_test("/.flatpak-info", G_FILE_TEST_EXISTS);
    facts.inside_container = g_file_test("/run/.containerenv", G_FILE_TEST_EXISTS);
    facts.bubblewrap_runs = is_executable_file(kBubblewrapPath);
    facts.dbus_proxy_runs = is_executable_file(kDbusProxyPath);
    facts.apparmor_restricts_user_namespaces = read_switch_file("/proc/sys/kernel/apparmor_restrict_unprivileged_userns");
    facts.unprivileged_user_namespaces = read_switch_file("/proc/sys/kernel/unprivileged_userns_clone");
    facts.max_user_namespaces = read_number_file("/proc/sys/user/max_user_namespaces");
    return facts;
}

TrialStart try_bubblewrap() {
    // The namespaces and mounts of the engine's web process, around a program that does nothing.
    const char* const arguments[] = {kBubblewrapPath, "--die-with-parent", "--unshare-pid", "--unshare-uts",
                                     "--unshare-ipc", "--unshare-net", "--ro-bind", "/", "/", "--proc", "/proc",
                                     "--dev", "/dev", "--", "/bin/true", nullptr};
    g_autoptr(GError) error = nullptr;
    auto process = glib::GObjectPtr<GSubprocess>::adopt(g_subprocess_newv(
        arguments, static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
        &error));
    if (!process) return {.started = false, .error = error->message};
    g_autofree char* complaint = nullptr;
    if (!g_subprocess_communicate_utf8(process.get(), nullptr, nullptr, nullptr, &complaint, &error)) {
        return {.started = false, .error = error->message};
    }
    if (g_subprocess_get_if_exited(process.get()) && g_subprocess_get_exit_status(process.get()) == 0) {
        return {.started = true, .error = {}};
    }
    std::string said = one_line(complaint != nullptr ? complaint : "");
    if (said.empty()) {
        said = g_subprocess_get_if_signaled(process.get())
                   ? "bubblewrap was ended by signal " + std::to_string(g_subprocess_get_term_sig(process.get()))
                   : "bubblewrap ended with status " + std::to_string(g_subprocess_get_exit_status(process.get()));
    }
    return {.started = false, .error = std::move(said)};
}

SandboxVerdict check_sandbox() {
    auto facts = read_sandbox_facts();
    auto verdict = decide_sandbox(facts);
    if (verdict.outcome != SandboxOutcome::NeedsTrial) return verdict;
    facts.trial = try_bubblewrap();
    return decide_sandbox(facts);
}

}  // namespace kestrona::sandbox
