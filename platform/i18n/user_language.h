// The language the shell speaks: the user's, as the C library reads it from the environment
// (LANGUAGE, then LC_ALL, LC_MESSAGES and LANG, in GNU gettext's order), among the languages the
// shell has a catalogue for, and English otherwise.
#pragma once

#include <string>
#include <string_view>

namespace kestrona::i18n {

// Sets the process's locale from the environment and binds the shell's text domain to its
// catalogues, read as UTF-8 (see catalogue_folder for where they are). Called once, first thing at
// start-up.
void use_users_language(const std::string& installed_folder, const std::string& folder_from_executable);

// Where the shell's catalogues are:
// - run from its build tree, the build's own `locale` folder beside the folder of the executable
//   (the build puts the executable in BUILD/src, its catalogues in BUILD/locale and marks that
//   folder as the build's);
// - installed, the folder `folder_from_executable` names relative to the executable's folder
//   ("../share/locale"), where the install put them whatever prefix it was given (a package is
//   made with one prefix while the build was configured with another);
// - else `installed_folder`, where the configured install puts them.
[[nodiscard]] std::string catalogue_folder(const std::string& installed_folder,
                                           const std::string& folder_from_executable);

// The file a build puts in its `locale` folder to mark it as the catalogues of that build.
inline constexpr std::string_view build_tree_mark = "kestrona-desktop.build-tree";

// The language the shell's own pages are shown in and the direction they are written in.
struct ShownLanguage {
    std::string tag;        // a BCP 47 tag, as HTML's lang takes it: "en", "de", "pt-BR", "zh-CN"
    std::string direction;  // "ltr" or "rtl", as HTML's dir takes it
    bool operator==(const ShownLanguage&) const = default;
};

// The language of the catalogue the shell's texts come from now ("en" when they come from none,
// since the English texts are then shown).
[[nodiscard]] ShownLanguage shown_language();

// The direction a language is written in, by its tag or locale name ("ar", "ar_EG", "he-IL").
[[nodiscard]] std::string_view direction_of(std::string_view language);

// The catalogue's language as an HTML language tag: "pt_BR" becomes "pt-BR", "sr@latin" becomes
// "sr-Latn"; an empty or malformed value becomes "en".
[[nodiscard]] std::string language_tag(std::string_view catalogue_language);

}  // namespace kestrona::i18n
