// Spell checking switched on for the web context, in an installed dictionary's language even
// where the user's locale has none.
#include "src/window/spelling/spell_checking.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/engine_page.h"
#include "tests/support/main_loop.h"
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

// The dictionaries wait for the first text field that takes focus, in a frame of the page too;
// a page that is only read never loads them.
TEST(SpellChecking, OnOnceATextFieldTakesFocus) {
    const bool installed = g_file_test("/usr/share/hunspell/en_US.dic", G_FILE_TEST_EXISTS);
    if (!installed) GTEST_SKIP() << "no en_US dictionary installed (scripts/setup.sh installs one)";
    WebKitWebContext* context = webkit_web_context_new();
    // The engine keeps one spell checker for the whole process: an earlier case may have left it on.
    webkit_web_context_set_spell_checking_enabled(context, FALSE);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    {
        testsupport::EnginePage page(context, content, 400, 300);
        check_spelling_when_typing_starts(page.view());
        page.show();
        ASSERT_TRUE(
            page.load_html("<p>read only</p><button id=b>b</button>"
                           "<iframe srcdoc='<textarea id=t></textarea>'></iframe>",
                           "https://app.kestrona.test/"));
        ASSERT_TRUE(page.run("document.getElementById('b').focus();"));
        ASSERT_TRUE(page.run("await new Promise((done) => setTimeout(done, 50));"));
        EXPECT_FALSE(webkit_web_context_get_spell_checking_enabled(context)) << "a button took focus";

        const auto focused = page.run(
            "const frame = document.querySelector('iframe');"
            "const field = () => frame.contentDocument && frame.contentDocument.getElementById('t');"
            "if (!field()) await new Promise((done) => { frame.onload = done; });"
            "field().focus();");
        ASSERT_TRUE(focused) << focused.error();
        EXPECT_TRUE(testsupport::wait_until("spell checking to be on", [&] {
            return webkit_web_context_get_spell_checking_enabled(context) != FALSE;
        }));
        EXPECT_FALSE(checked_languages(context).empty());
    }
    g_object_unref(content);
    g_object_unref(context);
}

}  // namespace
}  // namespace kestrona::window::spelling
