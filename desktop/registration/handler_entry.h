// The content of the handler desktop entry: the text of a new entry, the quoting of its Exec
// line, and the merge of our scheme and executable into an entry that already exists.
#pragma once

#include <string>
#include <string_view>

namespace kestrona::deep_link {

inline constexpr std::string_view desktop_entry_group = "Desktop Entry";

// "x-scheme-handler/" followed by the scheme, unchanged.
[[nodiscard]] std::string scheme_mime_type(std::string_view scheme);

// The Exec value: the executable path in double quotes, followed by " %u". Inside the quotes
// '"', '`', '$' and '\' carry a backslash and '%' is doubled, so that the desktop hands back
// exactly this path whatever characters it holds. (Writing the value into a key file escapes
// its backslashes once more, as desktop entries require.)
[[nodiscard]] std::string exec_value(std::string_view executable_path);

// A new handler entry, exactly these lines:
//   [Desktop Entry] / Type=Application / Name=<name> / Exec=<exec> / Terminal=false /
//   MimeType=<mime type> / NoDisplay=true
// with values written in key-file string escaping.
[[nodiscard]] std::string new_handler_entry(std::string_view name, std::string_view exec,
                                            std::string_view mime_type);

enum class MergeOutcome {
    unreadable,        // not a key file: the caller writes a new entry instead
    no_desktop_entry,  // a key file without "Desktop Entry": someone else's, left alone
    unchanged,         // already lists the MIME type and starts this executable
    changed,           // `content` holds the updated file
};

struct HandlerEntryMerge {
    MergeOutcome outcome;
    std::string content;  // only for `changed`
};

// Merges into an existing entry (`exec` and `mime_type` are UTF-8 text): the MIME type is put in front of "MimeType" unless one of its
// ";"-separated items already is the type; "Exec" is replaced unless it already reads as `exec`.
// Everything else, comments and translations included, is kept.
[[nodiscard]] HandlerEntryMerge merge_handler_entry(std::string_view existing, std::string_view exec,
                                                    std::string_view mime_type);

}  // namespace kestrona::deep_link
