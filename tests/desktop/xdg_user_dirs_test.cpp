// Where the user's data and configuration live, by the XDG Base Directory rules.
#include "desktop/registration/xdg_user_dirs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestrona::deep_link {
namespace {

// The optionals keep an unset variable (nullopt) apart from one that is set but empty.
struct DirCase {
    const char* name;
    std::optional<std::string_view> xdg;
    std::optional<std::string_view> home;
    std::optional<std::string> expected;  // nullopt: "unknown path"
};

class ResolveBaseDirectory : public ::testing::TestWithParam<DirCase> {};

TEST_P(ResolveBaseDirectory, UsesAbsoluteXdgValuesElseHome) {
    const auto& c = GetParam();
    // The values are passed in as arguments, so the cases need not change the process's
    // environment. The last argument is the directory used below home when the XDG value is no
    // use.
    const auto resolved = resolve_base_directory(c.xdg, c.home, ".local/share");
    if (c.expected) {
        ASSERT_TRUE(resolved.has_value()) << resolved.error().message;
        EXPECT_EQ(*resolved, *c.expected);
    } else {
        ASSERT_FALSE(resolved.has_value());
        EXPECT_EQ(resolved.error().message, "unknown path");
    }
}

// Only an absolute XDG value wins; a relative or empty one counts as unset. "/home/u/" must not
// give a double slash. In "RelativeAndNoHome" the value "rel" is dropped and the empty home counts
// as missing, so nothing is left to resolve.
INSTANTIATE_TEST_SUITE_P(
    Environments, ResolveBaseDirectory,
    ::testing::Values(DirCase{"Absolute", "/xdg/data", "/home/u", "/xdg/data"},
                      DirCase{"RelativeIsIgnored", "xdg/data", "/home/u", "/home/u/.local/share"},
                      DirCase{"EmptyIsIgnored", "", "/home/u", "/home/u/.local/share"},
                      DirCase{"Unset", std::nullopt, "/home/u", "/home/u/.local/share"},
                      DirCase{"HomeWithSlash", std::nullopt, "/home/u/", "/home/u/.local/share"},
                      DirCase{"Neither", std::nullopt, std::nullopt, std::nullopt},
                      DirCase{"RelativeAndNoHome", "rel", "", std::nullopt}),
    [](const ::testing::TestParamInfo<DirCase>& info) { return std::string{info.param.name}; });

}  // namespace
}  // namespace kestrona::deep_link
