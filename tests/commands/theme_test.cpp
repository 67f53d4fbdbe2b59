/*
 * Checks that the dark preference alone makes the theme dark, that the theme's name decides
 * otherwise, and that both themes have their text form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/commands/window/desktop_theme.h"

namespace kestrona::commands {
namespace {

TEST(DesktopTheme, DarkWhenAskedForOrNamedSo) {
    struct Case {
        bool prefer_dark;
        std::string name;
        events::Theme expected;
    };
    // Without the preference, "dark" counts in either case, but here only as a part of its own
    // between separators: "Pop-Dark-Slim" is dark, while "Foo-darkish" and "Darkroom" stay light.
    const std::vector<Case> cases{
        {false, "Adwaita", events::Theme::Light},
        {true, "Adwaita", events::Theme::Dark},
        {false, "Adwaita-dark", events::Theme::Dark},
        {false, "Adwaita:dark", events::Theme::Dark},
        {false, "Yaru_dark", events::Theme::Dark},
        {false, "Pop-Dark-Slim", events::Theme::Dark},
        {false, "Foo-darkish", events::Theme::Light},
        {false, "Darkroom", events::Theme::Light},
        {false, "", events::Theme::Light},
    };
    for (const auto& [prefer_dark, name, expected] : cases) {
        EXPECT_EQ(theme_from(prefer_dark, name), expected) << prefer_dark << " " << name;
    }
    EXPECT_EQ(theme_text(events::Theme::Dark), "dark");
    EXPECT_EQ(theme_text(events::Theme::Light), "light");
}

}  // namespace
}  // namespace kestrona::commands
