/*
 * Chooses dictionaries in two separate steps: environment values become an ordered list of locale
 * names, and those names are then matched against the installed dictionaries. The names leave the
 * first step with encoding and modifier still attached, and the second strips them. Nothing is
 * kept between calls.
 */
#include "src/window/spelling/spelling_languages.h"

#include <algorithm>

namespace kestrona::window::spelling {
namespace {

// Empty entries are dropped, so "de::en" gives "de" and "en".
void split_into(std::string_view list, std::vector<std::string>& names) {
    while (!list.empty()) {
        const auto colon = list.find(':');
        const auto name = list.substr(0, colon);
        if (!name.empty()) names.emplace_back(name);
        // Without this break, npos + 1 would wrap to 0, remove nothing and loop forever.
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
}

bool neutral(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.");
}

// "de_DE.UTF-8@euro" -> "de_DE".
std::string_view without_encoding_and_modifier(std::string_view name) {
    return name.substr(0, name.find_first_of(".@"));
}

void add(std::vector<std::string>& chosen, const std::string& dictionary) {
    if (std::ranges::find(chosen, dictionary) == chosen.end()) chosen.push_back(dictionary);
}

}  // namespace

std::vector<std::string> locale_names(std::optional<std::string_view> language, std::optional<std::string_view> lc_all,
                                      std::optional<std::string_view> lc_messages, std::optional<std::string_view> lang) {
    std::string_view messages;
    for (const auto& value : {lc_all, lc_messages, lang}) {
        // A variable set to the empty string counts as unset, so the next one decides.
        if (value && !value->empty()) {
            messages = *value;
            break;
        }
    }
    std::vector<std::string> names;
    // An unset locale is neutral too, so the language list is then ignored.
    if (!neutral(messages) && language) split_into(*language, names);
    if (!messages.empty()) names.emplace_back(messages);
    return names;
}

std::vector<std::string> spelling_languages(std::span<const std::string> locale_names,
                                            std::span<const std::string> installed) {
    std::vector<std::string> chosen;
    for (const auto& locale : locale_names) {
        const auto name = without_encoding_and_modifier(locale);
        if (neutral(name)) continue;
        const auto language = name.substr(0, name.find('_'));
        const bool bare = language.size() == name.size();
        bool found = false;
        for (const auto& dictionary : installed) {
            const bool same = dictionary == name;
            // The underscore makes "en" take "en_US" but not a longer code that merely begins with
            // "en".
            const bool of_language = bare && dictionary.starts_with(std::string(language) + "_");
            if (same || of_language) {
                add(chosen, dictionary);
                found = true;
            }
        }
        if (!found && !bare) {
            if (const auto general = std::ranges::find(installed, language); general != installed.end()) add(chosen, *general);
        }
    }
    // The smallest name is taken, so the fallback does not depend on listing order.
    if (chosen.empty() && !installed.empty()) chosen.push_back(*std::ranges::min_element(installed));
    return chosen;
}

}  // namespace kestrona::window::spelling
