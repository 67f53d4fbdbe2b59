/*
 * Looks programs up on the search path, words the failure, and prepares argument arrays for C
 * calls.
 */
#include "desktop/program_lookup/program_lookup.h"

#include <glib.h>

#include <cerrno>
#include <cstring>

namespace kestrona::programs {

std::string not_executed_message(const std::string& program, int error) {
    return "Failed to execute child process “" + program + "” (" + std::strerror(error) + ")";
}

std::expected<std::string, std::string> find_program(const std::string& name) {
    g_autofree char* path = g_find_program_in_path(name.c_str());
    // GLib gives no reason for a failed lookup, so a file that exists but is not executable is
    // reported as missing too.
    if (path == nullptr) return std::unexpected(not_executed_message(name, ENOENT));
    return std::string(path);
}

std::vector<char*> argv_pointers(const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    // The cast only satisfies the C signature; the strings still belong to `argv`.
    for (const auto& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace kestrona::programs
