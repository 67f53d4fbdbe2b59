// The deep-link plug-in's settings: one protocol object or a list of them; anything else is an
// error that stops the plug-in.
#include "desktop/launch_links/deep_link_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrona::deep_link {
namespace {

struct SettingsCase {
    // Becomes part of the test's name, so it has to be unique in the list and made of letters and
    // digits.
    const char* name;
    const char* json;
    std::optional<std::vector<std::string>> schemes;  // nullopt: absent settings
};

class ParseSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ParseSettings, CollectsTheDesktopSchemesInOrder) {
    // The result has two layers: the outer one says whether the settings could be read, the inner
    // one whether there were any. JSON null is read without error and leaves the inner one empty,
    // while {"mobile": []} gives settings with an empty list.
    const auto parsed = parse_deep_link_settings(nlohmann::json::parse(GetParam().json));
    ASSERT_TRUE(parsed.has_value()) << parsed.error().message;
    if (!GetParam().schemes) {
        EXPECT_FALSE(parsed->has_value());
        return;
    }
    ASSERT_TRUE(parsed->has_value());
    // Order and spelling both count: ["a", "b"] followed by ["c"] gives a, b, c, and "KesTrona"
    // keeps its capitals.
    EXPECT_EQ((*parsed)->desktop_schemes, *GetParam().schemes);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ParseSettings,
    ::testing::Values(
        SettingsCase{"Manifest", R"({"desktop": {"schemes": ["kestrona"]}})", std::vector<std::string>{"kestrona"}},
        SettingsCase{"ListOfProtocols", R"({"desktop": [{"schemes": ["a", "b"]}, {"schemes": ["c"]}]})",
                     std::vector<std::string>{"a", "b", "c"}},
        SettingsCase{"SchemesUnchanged", R"({"desktop": {"schemes": ["KesTrona"]}})",
                     std::vector<std::string>{"KesTrona"}},
        SettingsCase{"OtherKeysBeside", R"({"mobile": [], "desktop": {"schemes": ["k"], "name": "x"}})",
                     std::vector<std::string>{"k"}},
        SettingsCase{"NoDesktop", R"({"mobile": []})", std::vector<std::string>{}},
        SettingsCase{"Absent", "null", std::nullopt}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string{info.param.name}; });

class BadSettings : public ::testing::TestWithParam<const char*> {};

TEST_P(BadSettings, AreAnErrorValue) {
    // Builds the whole state instead of only parsing, which shows that bad settings come back from
    // there as an error value too.
    const auto state = make_deep_link_state(nlohmann::json::parse(GetParam()), "Kestrona");
    ASSERT_FALSE(state.has_value());
    EXPECT_FALSE(state.error().message.empty());
}

// The shapes are wrong at different depths: the whole value, the desktop entry, the list of
// schemes or a single scheme. A good first protocol does not make up for the 2 after it, and a
// null desktop is refused although a missing one is accepted above.
INSTANTIATE_TEST_SUITE_P(Shapes, BadSettings,
                         ::testing::Values(R"("kestrona")", R"(["kestrona"])", R"({"desktop": "kestrona"})",
                                           R"({"desktop": {}})", R"({"desktop": {"schemes": "kestrona"}})",
                                           R"({"desktop": {"schemes": [1]}})", R"({"desktop": [{"schemes": ["a"]}, 2]})",
                                           R"({"desktop": null})"));

}  // namespace
}  // namespace kestrona::deep_link
