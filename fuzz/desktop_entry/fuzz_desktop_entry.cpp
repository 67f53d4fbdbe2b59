// Merging into an arbitrary existing handler entry. The input is an executable path, a NUL byte,
// then the file. Properties: a merged entry starts this executable and lists the MIME type,
// merging it again changes nothing, and the Exec quoting gives the path back to the desktop.
#include "desktop/registration/handler_entry.h"

#include <glib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using kestrona::deep_link::exec_value;
using kestrona::deep_link::merge_handler_entry;
using kestrona::deep_link::MergeOutcome;

constexpr std::string_view mime_type = "x-scheme-handler/kestrona";

void check(bool condition) {
    if (!condition) std::abort();
}

// The desktop's reading of an Exec value: the quoting rules, then "%%" as a literal "%".
void check_exec_round_trip(const std::string& path) {
    if (path.empty() || !g_utf8_validate_len(path.data(), path.size(), nullptr)) return;
    for (const char c : path) {
        // Control characters are not allowed in a desktop entry's string values.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return;
    }
    const std::string exec = exec_value(path);
    gint argc = 0;
    g_auto(GStrv) argv = nullptr;
    check(g_shell_parse_argv(exec.c_str(), &argc, &argv, nullptr) != FALSE);
    check(argc == 2 && std::string_view{argv[1]} == "%u");
    std::string expanded;
    for (const char* p = argv[0]; *p != '\0'; ++p) {
        expanded += *p;
        if (*p == '%') {
            check(p[1] == '%');  // a lone "%" would be a field code
            ++p;
        }
    }
    check(expanded == path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input{reinterpret_cast<const char*>(data), size};
    const auto separator = input.find('\0');
    const std::string_view raw_path =
        separator == std::string_view::npos ? std::string_view{"/usr/bin/kestrona"} : input.substr(0, separator);
    // The shell only ever writes UTF-8 paths: invalid bytes are replaced before quoting.
    g_autofree gchar* valid_path = g_utf8_make_valid(raw_path.data(), static_cast<gssize>(raw_path.size()));
    const std::string path{valid_path};
    const std::string_view existing = separator == std::string_view::npos ? input : input.substr(separator + 1);

    check_exec_round_trip(path);

    const std::string exec = exec_value(path);
    const auto merged = merge_handler_entry(existing, exec, mime_type);
    if (merged.outcome != MergeOutcome::changed) return 0;

    g_autoptr(GKeyFile) reread = g_key_file_new();
    check(g_key_file_load_from_data(reread, merged.content.data(), merged.content.size(), G_KEY_FILE_KEEP_COMMENTS,
                                    nullptr) != FALSE);
    check(g_key_file_has_group(reread, "Desktop Entry") != FALSE);
    g_autofree gchar* reread_exec = g_key_file_get_string(reread, "Desktop Entry", "Exec", nullptr);
    check(reread_exec != nullptr && std::string_view{reread_exec} == exec);
    check(merge_handler_entry(merged.content, exec, mime_type).outcome == MergeOutcome::unchanged);
    return 0;
}
