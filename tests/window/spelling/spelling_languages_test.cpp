// The spelling languages a user gets: from the locale as gettext reads the environment, matched
// against the dictionaries installed.
#include "src/window/spelling/spelling_languages.h"

#include <gtest/gtest.h>

namespace kestrona::window::spelling {
namespace {

using Names = std::vector<std::string>;
using Value = std::optional<std::string_view>;

// All four inputs are passed in, so the rows do not depend on the environment the test runs in.
TEST(SpellingLanguages, LocaleNamesInGettextsOrder) {
    struct Row {
        const char* name;
        // `{}` in a row is an unset variable, while `""` is one that is set but empty. The LC_ALL
        // row needs the two kept apart: its empty value must fall through to LANG.
        Value language, lc_all, lc_messages, lang;
        // Names come back whole, encoding included; reducing `de_DE.UTF-8` to a dictionary name is
        // left to `spelling_languages`.
        Names expected;
    };
    const Row rows[] = {
        {"nothing set", {}, {}, {}, {}, {}},
        {"LANG only", {}, {}, {}, "de_DE.UTF-8", {"de_DE.UTF-8"}},
        {"LC_MESSAGES over LANG", {}, {}, "fr_FR.UTF-8", "de_DE.UTF-8", {"fr_FR.UTF-8"}},
        {"LC_ALL over both", {}, "pt_BR.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", {"pt_BR.UTF-8"}},
        {"an empty LC_ALL does not count", {}, "", {}, "de_DE.UTF-8", {"de_DE.UTF-8"}},
        {"LANGUAGE first", "nl:de", {}, {}, "en_GB.UTF-8", {"nl", "de", "en_GB.UTF-8"}},
        {"LANGUAGE with empty entries", ":nl::", {}, {}, "en_GB.UTF-8", {"nl", "en_GB.UTF-8"}},
        {"LANGUAGE ignored in the C locale", "nl:de", {}, {}, "C.UTF-8", {"C.UTF-8"}},
        {"LANGUAGE ignored without a locale", "nl", {}, {}, {}, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(locale_names(row.language, row.lc_all, row.lc_messages, row.lang), row.expected) << row.name;
    }
}

TEST(SpellingLanguages, LocaleLanguagesWithADictionaryElseTheFirstInstalled) {
    const Names debian{"en_US"};
    // The fallback rows expect the front entry, `de_AT`. German has two regions and no bare entry,
    // French only a bare one, so each direction of matching has a case.
    const Names several{"de_AT", "de_DE", "en_GB", "en_US", "fr", "pt_BR"};
    struct Row {
        const char* name;
        Names locales;
        Names installed;
        // The fallback applies to the whole list, not to each locale: `es_ES` adds nothing once
        // `en_US` matches. In the last row `en` expands to `en_GB` and `en_US`, but `en_US` is
        // already there, so only `en_GB` is appended.
        Names expected;
    };
    const Row rows[] = {
        {"the locale's dictionary", {"en_US.UTF-8"}, debian, {"en_US"}},
        {"no dictionary for the locale: the first installed", {"de_DE.UTF-8"}, debian, {"en_US"}},
        {"the C locale: the first installed", {"C.UTF-8"}, several, {"de_AT"}},
        {"no locale at all", {}, debian, {"en_US"}},
        {"nothing installed", {"en_US.UTF-8"}, {}, {}},
        {"encoding and modifier do not count", {"de_DE.ISO-8859-15@euro"}, several, {"de_DE"}},
        {"every language of the user, in order", {"pt_BR", "en_GB.UTF-8"}, several, {"pt_BR", "en_GB"}},
        {"a bare language takes its regions", {"de"}, several, {"de_AT", "de_DE"}},
        {"a region falls back to the bare language", {"fr_CA.UTF-8"}, several, {"fr"}},
        {"a region of no dictionary and no bare one", {"es_ES.UTF-8", "en_US.UTF-8"}, several, {"en_US"}},
        {"no repeats", {"en_US", "en_US.UTF-8", "en"}, several, {"en_US", "en_GB"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(spelling_languages(row.locales, row.installed), row.expected) << row.name;
    }
}

}  // namespace
}  // namespace kestrona::window::spelling
