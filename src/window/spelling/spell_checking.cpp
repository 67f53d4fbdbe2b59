/*
 * Turns on spell checking for a web context, in languages picked by matching the environment's
 * locale variables with the dictionary files on disk. Both are read again on each call. When no
 * language results, the context is left untouched.
 */
#include "src/window/spelling/spell_checking.h"

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/window/spelling/spelling_languages.h"

namespace kestrona::window::spelling {
namespace {

// Where Debian's dictionary packages put them, read by the engine's spelling library.
constexpr const char* dictionary_folders[] = {"/usr/share/hunspell", "/usr/share/myspell/dicts"};

// The view borrows the environment's string, so it must not be kept past a change to that
// variable.
std::optional<std::string_view> environment(const char* name) {
    const char* value = g_getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view{value};
}

std::vector<std::string> installed_dictionaries() {
    std::vector<std::string> names;
    for (const char* folder : dictionary_folders) {
        g_autoptr(GDir) listing = g_dir_open(folder, 0, nullptr);
        if (listing == nullptr) continue;
        while (const char* file = g_dir_read_name(listing)) {
            const std::string_view name{file};
            // "en_GB.dic" gives "en_GB", while a bare ".dic" is skipped. A dictionary present in
            // both folders is listed twice.
            if (name.size() > 4 && name.ends_with(".dic")) names.emplace_back(name.substr(0, name.size() - 4));
        }
    }
    return names;
}

}  // namespace

void check_spelling(WebKitWebContext* context) {
    const auto locales = locale_names(environment("LANGUAGE"), environment("LC_ALL"), environment("LC_MESSAGES"),
                                      environment("LANG"));
    const auto languages = spelling_languages(locales, installed_dictionaries());
    if (languages.empty()) return;  // no dictionary: nothing to check against
    std::vector<const gchar*> list;
    // These pointers borrow from `languages`, which must stay unchanged until the call below.
    for (const auto& language : languages) list.push_back(language.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_spell_checking_languages(context, list.data());
    webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace kestrona::window::spelling
