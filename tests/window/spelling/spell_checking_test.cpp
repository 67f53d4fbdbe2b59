// Spell checking switched on for the web context, in an installed dictionary's language even
// where the user's locale has none.
#include "src/window/spelling/spell_checking.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/scoped_environment.h"

namespace kestrona::window::spelling {
namespace {

std::vector<std::string> checked_languages(WebKitWebContext* context) {
    std::vector<std::string> languages;
    if (const gchar* const* list = webkit_web_context_get_spell_checking_languages(context)) {
        for (; *list != nullptr; ++list) languages.emplace_back(*list);
    }
    return languages;
}

TEST(SpellChecking, OnInAnInstalledLanguageWhereTheLocaleHasNone) {
    const bool installed = g_file_test("/usr/share/hunspell/en_US.dic", G_FILE_TEST_EXISTS);
    if (!installed) GTEST_SKIP() << "no en_US dictionary installed (scripts/setup.sh installs one)";
    WebKitWebContext* context = webkit_web_context_get_default();
    // A locale of no installed dictionary still gets one that is installed.
    {
        testsupport::ScopedEnvironment environment;
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) environment.set(name, std::nullopt);
        environment.set("LANG", "xx_XX.UTF-8");
        check_spelling(context);
    }

    EXPECT_TRUE(webkit_web_context_get_spell_checking_enabled(context));
    EXPECT_FALSE(checked_languages(context).empty());
}

}  // namespace
}  // namespace kestrona::window::spelling
