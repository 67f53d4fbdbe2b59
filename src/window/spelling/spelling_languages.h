// Which languages the page's spelling is checked in: those of the user's locale that have a
// dictionary installed, in the user's order; where none has, the first installed dictionary, so
// that a user of a locale without one still gets the spelling checked rather than nothing. Pure,
// so every locale can be tried without the dictionaries installed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::window::spelling {

// The user's locale names in order of preference, from the environment's values as gettext reads
// them: LANGUAGE's colon-separated list first (unless the locale is "C" or "POSIX", where
// LANGUAGE is ignored), then the locale of messages (LC_ALL, else LC_MESSAGES, else LANG).
[[nodiscard]] std::vector<std::string> locale_names(std::optional<std::string_view> language,
                                                    std::optional<std::string_view> lc_all,
                                                    std::optional<std::string_view> lc_messages,
                                                    std::optional<std::string_view> lang);

// `installed`: the dictionaries' names, as "en_US" or "de". A locale name's encoding and
// modifier do not count ("de_DE.UTF-8@euro" is "de_DE"); a bare language takes the installed
// dictionaries of that language, and a language with a region takes the bare language's
// dictionary where the region has none. Empty only when nothing is installed.
[[nodiscard]] std::vector<std::string> spelling_languages(std::span<const std::string> locale_names,
                                                          std::span<const std::string> installed);

}  // namespace kestrona::window::spelling
