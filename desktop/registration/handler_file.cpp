/*
 * Creates or updates the desktop entry that makes the running executable a handler for a scheme,
 * then lists the programs that make the desktop take notice. The file name, Exec value and MIME
 * type are computed first, and the file on disk decides between a new entry, a merge and no write.
 * The returned HandlerFile supplies the arguments for registration_programs.
 */
#include "desktop/registration/handler_file.h"

#include "desktop/registration/executable_identity.h"
#include "desktop/registration/file_replacement.h"
#include "desktop/registration/handler_entry.h"
#include "desktop/registration/xdg_user_dirs.h"

#include <glib.h>

#include <cerrno>

namespace kestrona::deep_link {

std::expected<HandlerFile, RegistrationError> write_handler_file(const std::optional<std::string>& entry_name,
                                                                 std::string_view scheme) {
    auto executable = current_executable_path();
    if (!executable) return std::unexpected(executable.error());
    HandlerFile handler;
    // The name comes from the running executable even when Exec will point at an AppImage.
    handler.file_name = handler_file_name(*executable);
    const std::string exec = exec_value(entry_executable_path(*executable));

    auto data_dir = user_data_dir();
    if (!data_dir) return std::unexpected(data_dir.error());
    handler.applications_dir = *data_dir + "/applications";
    // A directory that already exists counts as success here.
    if (g_mkdir_with_parents(handler.applications_dir.c_str(), 0777) != 0) {
        return std::unexpected(RegistrationError{g_strerror(errno)});
    }
    handler.mime_type = scheme_mime_type(scheme);
    const std::string path = handler.applications_dir + "/" + handler.file_name;

    gchar* raw_existing = nullptr;
    gsize existing_length = 0;
    const bool read = g_file_get_contents(path.c_str(), &raw_existing, &existing_length, nullptr);
    g_autofree gchar* existing = raw_existing;
    // A file that cannot be read, a missing one included, takes the same path as one that cannot
    // be parsed: a new entry is written. Since schemes share the file, registering "a" and then
    // "b" merges the second into the first, giving "x-scheme-handler/b;x-scheme-handler/a".
    auto merged = read ? merge_handler_entry(std::string_view{existing, existing_length}, exec, handler.mime_type)
                       : HandlerEntryMerge{MergeOutcome::unreadable, {}};
    switch (merged.outcome) {
        case MergeOutcome::unreadable: {
            // The requested name is used only for a new entry; a merge keeps the Name already
            // there.
            const auto content = new_handler_entry(entry_name.value_or(handler.file_name), exec, handler.mime_type);
            if (auto written = replace_file_contents(path, content); !written) return std::unexpected(written.error());
            break;
        }
        case MergeOutcome::changed:
            if (auto written = replace_file_contents(path, merged.content); !written) {
                return std::unexpected(written.error());
            }
            break;
        // Nothing is written in these cases, yet the handler is still returned as a success.
        case MergeOutcome::no_desktop_entry:
        case MergeOutcome::unchanged:
            break;
    }
    return handler;
}

// The database refresh is listed before the default is set. xdg-mime gets the entry's file name,
// not its full path.
std::vector<std::vector<std::string>> registration_programs(const HandlerFile& handler) {
    return {
        {"update-desktop-database", handler.applications_dir},
        {"xdg-mime", "default", handler.file_name, handler.mime_type},
    };
}

}  // namespace kestrona::deep_link
