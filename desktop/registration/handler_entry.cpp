/*
 * Produces the text of a handler desktop entry, either from scratch or by merging into existing
 * text, using GLib's key file parser. Nothing here touches the disk: the merge reports an outcome
 * and the caller decides what to write. Two layers of escaping are kept apart: exec_value applies
 * the Exec quoting, and the key file functions add string escaping when a value is stored.
 */
#include "desktop/registration/handler_entry.h"

#include <glib.h>

#include <string>

namespace kestrona::deep_link {
namespace {

// Without these flags the parser would drop comments and translated keys on loading, and writing
// the entry back would lose them.
constexpr auto key_file_flags = static_cast<GKeyFileFlags>(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);

const std::string group{desktop_entry_group};

std::string key_file_text(GKeyFile* key_file) {
    gsize length = 0;
    g_autofree gchar* data = g_key_file_to_data(key_file, &length, nullptr);
    return data != nullptr ? std::string{data, length} : std::string{};
}

// The text as it stands in the file once string escaping is applied, for comparing and
// building the raw ";"-separated MimeType list.
std::string escaped_value(std::string_view text) {
    // A throwaway key file does the escaping: the text is stored as a string and read back raw, so
    // a backslash comes out doubled.
    g_autoptr(GKeyFile) scratch = g_key_file_new();
    const std::string value{text};
    g_key_file_set_string(scratch, "g", "k", value.c_str());
    g_autofree gchar* raw = g_key_file_get_value(scratch, "g", "k", nullptr);
    return raw != nullptr ? std::string{raw} : value;
}

// Compares whole items, so "x-scheme-handler/foo" is not found in "x-scheme-handler/foobar;". The
// last item needs no closing ";": when no separator is left, substr takes the rest of the list.
bool lists_item(std::string_view list, std::string_view item) {
    while (true) {
        const auto separator = list.find(';');
        if (list.substr(0, separator) == item) return true;
        if (separator == std::string_view::npos) return false;
        list.remove_prefix(separator + 1);
    }
}

// Puts the MIME type in front of the existing list; returns whether the list had to change.
bool ensure_mime_type(GKeyFile* key_file, std::string_view mime_type) {
    g_autofree gchar* old_raw = g_key_file_get_value(key_file, group.c_str(), "MimeType", nullptr);
    const std::string old_list = old_raw != nullptr ? old_raw : "";
    const std::string item = escaped_value(mime_type);
    if (lists_item(old_list, item)) return false;
    const std::string new_list = item + ";" + old_list;
    // Stored raw because the old list is already escaped; storing it as a string would escape its
    // backslashes again. Adding "x-scheme-handler/demo" to "text/html;" gives
    // "x-scheme-handler/demo;text/html;", and a missing key gives just the new item and its ";".
    g_key_file_set_value(key_file, group.c_str(), "MimeType", new_list.c_str());
    return true;
}

// Makes "Exec" start this executable; returns whether it had to change. A value that cannot be
// read as a string (a bad escape, not UTF-8) is replaced.
bool ensure_exec(GKeyFile* key_file, std::string_view exec) {
    g_autofree gchar* old_exec = g_key_file_get_string(key_file, group.c_str(), "Exec", nullptr);
    // Both sides are compared without key file escaping, since g_key_file_get_string has already
    // undone it for the stored value.
    if (old_exec != nullptr && std::string_view{old_exec} == exec) return false;
    const std::string value{exec};
    g_key_file_set_string(key_file, group.c_str(), "Exec", value.c_str());
    return true;
}

}  // namespace

std::string scheme_mime_type(std::string_view scheme) {
    std::string mime_type{"x-scheme-handler/"};
    mime_type += scheme;
    return mime_type;
}

std::string exec_value(std::string_view executable_path) {
    std::string value{"\""};
    for (const char c : executable_path) {
        switch (c) {
            case '"':
            case '`':
            case '$':
            case '\\':
                value += '\\';
                value += c;
                break;
            case '%':
                value += "%%";
                break;
            default:
                value += c;
        }
    }
    // The field code stays outside the quotes with its single "%", unlike those in the path. For
    // /opt/a$b/50% the value is "/opt/a\$b/50%%" %u, the path's quotes included.
    value += "\" %u";
    return value;
}

// The views are copied into strings first because GLib needs null-terminated text, which a
// string_view does not promise.
std::string new_handler_entry(std::string_view name, std::string_view exec, std::string_view mime_type) {
    g_autoptr(GKeyFile) key_file = g_key_file_new();
    const std::string name_value{name};
    const std::string exec_text{exec};
    const std::string mime_value{mime_type};
    g_key_file_set_string(key_file, group.c_str(), "Type", "Application");
    g_key_file_set_string(key_file, group.c_str(), "Name", name_value.c_str());
    g_key_file_set_string(key_file, group.c_str(), "Exec", exec_text.c_str());
    g_key_file_set_string(key_file, group.c_str(), "Terminal", "false");
    g_key_file_set_string(key_file, group.c_str(), "MimeType", mime_value.c_str());
    g_key_file_set_string(key_file, group.c_str(), "NoDisplay", "true");
    return key_file_text(key_file);
}

HandlerEntryMerge merge_handler_entry(std::string_view existing, std::string_view exec, std::string_view mime_type) {
    g_autoptr(GKeyFile) key_file = g_key_file_new();
    if (!g_key_file_load_from_data(key_file, existing.data(), existing.size(), key_file_flags, nullptr)) {
        return {MergeOutcome::unreadable, {}};
    }
    if (!g_key_file_has_group(key_file, group.c_str())) return {MergeOutcome::no_desktop_entry, {}};
    // Both steps run before their results are tested; joining the calls with || would skip the
    // Exec update whenever the MIME type had changed.
    const bool mime_changed = ensure_mime_type(key_file, mime_type);
    const bool exec_changed = ensure_exec(key_file, exec);
    if (!mime_changed && !exec_changed) return {MergeOutcome::unchanged, {}};
    return {MergeOutcome::changed, key_file_text(key_file)};
}

}  // namespace kestrona::deep_link
