#include "platform/i18n/user_language.h"

#include <glib.h>
#include <glib/gi18n-lib.h>

#include <algorithm>
#include <array>
#include <clocale>

namespace kestrona::i18n {
namespace {

bool is_tag_character(char c) { return g_ascii_isalnum(c) || c == '_' || c == '-'; }

// The value of the "Language:" line of a catalogue's header, or nothing.
std::string_view header_language(std::string_view header) {
    constexpr std::string_view field = "Language:";
    std::size_t at = 0;
    while (at < header.size()) {
        const std::size_t end = std::min(header.find('\n', at), header.size());
        std::string_view line = header.substr(at, end - at);
        if (line.starts_with(field)) {
            line.remove_prefix(field.size());
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
                line.remove_suffix(1);
            }
            return line;
        }
        at = end + 1;
    }
    return {};
}

}  // namespace

void use_users_language(const std::string& installed_folder, const std::string& folder_from_executable) {
    // GTK would set the locale too when it starts; set here, it also covers everything before.
    std::setlocale(LC_ALL, "");
    const std::string folder = catalogue_folder(installed_folder, folder_from_executable);
    bindtextdomain(GETTEXT_PACKAGE, folder.c_str());
    // The catalogues are UTF-8, and so is everything GTK, GLib and the web engine take.
    bind_textdomain_codeset(GETTEXT_PACKAGE, "UTF-8");
    textdomain(GETTEXT_PACKAGE);
}

std::string catalogue_folder(const std::string& installed_folder, const std::string& folder_from_executable) {
    g_autofree char* executable = g_file_read_link("/proc/self/exe", nullptr);
    if (executable == nullptr) return installed_folder;
    g_autofree char* folder = g_path_get_dirname(executable);
    g_autofree char* parent = g_path_get_dirname(folder);
    g_autofree char* build_catalogues = g_build_filename(parent, "locale", nullptr);
    const std::string mark = std::string(build_catalogues) + "/" + std::string(build_tree_mark);
    if (g_file_test(mark.c_str(), G_FILE_TEST_IS_REGULAR)) return build_catalogues;
    if (!folder_from_executable.empty() && !g_path_is_absolute(folder_from_executable.c_str())) {
        g_autofree char* beside = g_build_filename(folder, folder_from_executable.c_str(), nullptr);
        g_autofree char* canonical = g_canonicalize_filename(beside, nullptr);
        if (g_file_test(canonical, G_FILE_TEST_IS_DIR)) return canonical;
    }
    return installed_folder;
}

ShownLanguage shown_language() {
    // The empty text's translation is the header of the catalogue the texts come from, which
    // names its language; with no catalogue in use it stays empty and the texts are English.
    const std::string tag = language_tag(header_language(g_dgettext(GETTEXT_PACKAGE, "")));
    return {tag, std::string(direction_of(tag))};
}

std::string language_tag(std::string_view language) {
    // A locale name's codeset is no part of the language: "de_DE.UTF-8" is "de-DE".
    language = language.substr(0, language.find('.'));
    std::string_view modifier;
    if (const auto at = language.find('@'); at != std::string_view::npos) {
        modifier = language.substr(at + 1);
        language = language.substr(0, at);
    }
    if (language.empty() || !std::ranges::all_of(language, is_tag_character) || !g_ascii_isalpha(language.front())) {
        return "en";
    }
    std::string tag(language);
    std::ranges::replace(tag, '_', '-');
    // The one modifier in common use names a script, which a tag writes as a subtag of its own.
    if (modifier == "latin") tag.insert(tag.find('-') == std::string::npos ? tag.size() : tag.find('-'), "-Latn");
    if (modifier == "cyrillic") tag.insert(tag.find('-') == std::string::npos ? tag.size() : tag.find('-'), "-Cyrl");
    return tag;
}

std::string_view direction_of(std::string_view language) {
    // The languages written right to left (in their usual script), by their primary subtag.
    // (Kurdish, "ku", is written in the Latin script as often as in the Arabic one and is left
    // out; Sorani, "ckb", is the Arabic-script one.)
    static constexpr std::array<std::string_view, 13> right_to_left = {
        "ar", "arc", "ckb", "dv", "fa", "he", "iw", "ks", "ps", "sd", "ug", "ur", "yi"};
    const std::string_view primary = language.substr(0, language.find_first_of("_-.@"));
    std::string lower(primary);
    for (char& c : lower) c = g_ascii_tolower(c);
    return std::ranges::find(right_to_left, lower) != right_to_left.end() ? "rtl" : "ltr";
}

}  // namespace kestrona::i18n
