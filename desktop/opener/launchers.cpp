/*
 * Decides which command lines may open a target, and in what order, without starting any of them.
 * Marker files and texts under /proc yield the container and WSL facts, which are worked out once
 * and then shared by reference. Only the WSL fact alters the list: it puts wslview, with a
 * rewritten path, ahead of the four launchers that are offered in every case.
 */
#include "desktop/opener/launchers.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>

namespace kestrona::opener {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // plain char can yield for bytes above 127.
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string read_file(const char* path) {
    g_autofree char* contents = nullptr;
    gsize length = 0;
    // A file that cannot be read counts as empty text, so the checks on it come out false.
    if (!g_file_get_contents(path, &contents, &length, nullptr)) return {};
    return std::string(contents, length);
}

bool detect_container() {
    return g_file_test("/.dockerenv", G_FILE_TEST_EXISTS) || mentions_docker(read_file("/proc/self/cgroup"));
}

bool detect_wsl(bool container) {
    const bool microsoft =
        mentions_microsoft(read_file("/proc/sys/kernel/osrelease")) || mentions_microsoft(read_file("/proc/version"));
    // A container shares its host's kernel, so these texts can name Microsoft inside one too; the
    // container fact overrides them.
    return microsoft && !container;
}

std::string current_directory() {
    g_autofree char* cwd = g_get_current_dir();
    return cwd ? std::string(cwd) : std::string();
}

}  // namespace

bool mentions_microsoft(std::string_view text) { return lower(text).find("microsoft") != std::string::npos; }

bool mentions_docker(std::string_view text) { return text.find("docker") != std::string_view::npos; }

const SystemFacts& system_facts() {
    static std::once_flag once;
    static SystemFacts facts;
    std::call_once(once, [] {
        facts.container = detect_container();
        facts.wsl = detect_wsl(facts.container);
    });
    return facts;
}

std::string wsl_form(const std::string& target, const std::string& working_directory) {
    const std::filesystem::path path(target);
    if (!path.is_absolute() || working_directory.empty()) return target;
    const std::filesystem::path base(working_directory);

    auto path_it = path.begin();
    auto base_it = base.begin();
    // Skips the shared leading components; each one left in the base then becomes "..". From
    // "/home/a/b/c", the target "/home/a/x.html" shares "/", "home" and "a", so "b" and "c" give
    // "../.." and the result is "../../x.html".
    while (path_it != path.end() && base_it != base.end() && *path_it == *base_it) {
        ++path_it;
        ++base_it;
    }
    std::filesystem::path relative;
    for (; base_it != base.end(); ++base_it) {
        if (base_it->empty()) continue;  // a trailing separator
        if (*base_it == "..") return target;  // no relative form exists
        relative /= "..";
    }
    for (; path_it != path.end(); ++path_it) relative /= *path_it;
    return relative.string();
}

std::vector<std::vector<std::string>> default_handler_candidates(const std::string& target, const SystemFacts& facts) {
    std::vector<std::vector<std::string>> candidates;
    if (facts.wsl) candidates.push_back({"wslview", wsl_form(target, current_directory())});
    candidates.push_back({"xdg-open", target});
    candidates.push_back({"gio", "open", target});
    candidates.push_back({"gnome-open", target});
    candidates.push_back({"kde-open", target});
    return candidates;
}

}  // namespace kestrona::opener
