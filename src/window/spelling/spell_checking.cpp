/*
 * Puts off spell checking for a web context until one of its text fields reports focus. A script
 * installed in the view posts a message, whose handler calls check_spelling; that matches the
 * user's locale variables with the dictionaries found on disk and hands the resulting languages to
 * WebKit. A mark on the context makes later reports do nothing, also those from other views
 * sharing it.
 */
#include "src/window/spelling/spell_checking.h"

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/webview/document_start_scripts.h"
#include "resources/bundle.h"
#include "src/window/spelling/spelling_languages.h"

namespace kestrona::window::spelling {
namespace {

// Where Debian's dictionary packages put them, read by the engine's spelling library.
constexpr const char* dictionary_folders[] = {"/usr/share/hunspell", "/usr/share/myspell/dicts"};

// The script world and message handler a focused text field is reported through; a world of the
// shell's own, which no script of the page can reach.
constexpr const char* spelling_world = "kestrona-spelling";
constexpr const char* focused_handler = "kestronaTextFieldFocused";
constexpr const char* checking_key = "kestrona-spell-checking";

// Keeps an unset variable (nullopt) apart from one set to an empty string. The view points into
// the environment's own storage, so it must not outlive a change to that variable.
std::optional<std::string_view> environment(const char* name) {
    const char* value = g_getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view{value};
}

// A folder that cannot be opened is skipped. A dictionary present in both folders is listed twice.
std::vector<std::string> installed_dictionaries() {
    std::vector<std::string> names;
    for (const char* folder : dictionary_folders) {
        g_autoptr(GDir) listing = g_dir_open(folder, 0, nullptr);
        if (listing == nullptr) continue;
        while (const char* file = g_dir_read_name(listing)) {
            const std::string_view name{file};
            // "en_GB.dic" gives "en_GB"; the length test keeps a file named just ".dic" from
            // giving an empty name.
            if (name.size() > 4 && name.ends_with(".dic")) names.emplace_back(name.substr(0, name.size() - 4));
        }
    }
    return names;
}

void on_text_field_focused(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer view) {
    WebKitWebContext* context = webkit_web_view_get_context(WEBKIT_WEB_VIEW(view));
    if (g_object_get_data(G_OBJECT(context), checking_key) != nullptr) return;
    // Marked before the lookup and whatever its outcome, so the folders are not read again at each
    // focus when no dictionary matches.
    g_object_set_data(G_OBJECT(context), checking_key, GINT_TO_POINTER(1));
    check_spelling(context);
}

}  // namespace

void check_spelling_when_typing_starts(WebKitWebView* view) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const auto script = resources::lookup_text("js/spelling/text-field-focused.js");
    if (!script || !webkit_user_content_manager_register_script_message_handler_in_world(content, focused_handler,
                                                                                         spelling_world)) {
        // Without the report, spelling is checked from the start.
        check_spelling(webkit_web_view_get_context(view));
        return;
    }
    bridge::install_world_script(content, *script, spelling_world, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES);
    const std::string signal = std::string{"script-message-received::"} + focused_handler;
    // The signal's detail limits this to messages posted to that one handler, and the connection
    // ends with the view.
    g_signal_connect_object(content, signal.c_str(), G_CALLBACK(on_text_field_focused), view, G_CONNECT_DEFAULT);
}

void check_spelling(WebKitWebContext* context) {
    const auto locales = locale_names(environment("LANGUAGE"), environment("LC_ALL"), environment("LC_MESSAGES"),
                                      environment("LANG"));
    const auto languages = spelling_languages(locales, installed_dictionaries());
    if (languages.empty()) return;  // no dictionary: nothing to check against
    // Holds pointers into the strings of `languages`, which must stay unchanged until WebKit has
    // been called; the closing null marks the end of the array.
    std::vector<const gchar*> list;
    for (const auto& language : languages) list.push_back(language.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context, list.data());
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace kestrona::window::spelling
