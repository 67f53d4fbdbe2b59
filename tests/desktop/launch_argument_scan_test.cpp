// The launch-argument scan: a link of a registered scheme, given as the only argument, is stored
// and announced; everything else leaves the store empty.
#include "desktop/launch_links/launch_argument_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kestrona::deep_link {
namespace {

struct ScanCase {
    const char* name;
    std::vector<std::string> arguments;
    std::optional<std::string> stored;  // the serialisation, or nothing stored
};

class ScanLaunchArguments : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanLaunchArguments, StoresAndAnnouncesOnlyASingleLinkOfAKnownScheme) {
    const auto& c = GetParam();
    DeepLinkState state{DeepLinkSettings{{"other", "kestrona"}}, "Kestrona"};
    std::vector<nlohmann::json> announced;
    scan_launch_arguments(state, c.arguments, [&](const nlohmann::json& payload) {
        // The store already holds the link, and reading it here does not deadlock.
        EXPECT_EQ(get_current(state), payload);
        announced.push_back(payload);
    });

    if (!c.stored) {
        EXPECT_TRUE(announced.empty());
        EXPECT_TRUE(get_current(state).is_null());
        return;
    }
    const nlohmann::json expected = nlohmann::json::array({*c.stored});
    EXPECT_EQ(get_current(state), expected);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.front(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ScanLaunchArguments,
    ::testing::Values(
        ScanCase{"SingleLink", {"kestrona", "kestrona://auth?code=1"}, "kestrona://auth?code=1"},
        ScanCase{"CapitalScheme", {"kestrona", "KESTRONA://auth?code=1"}, "kestrona://auth?code=1"},
        ScanCase{"SecondSchemeOfTheSettings", {"kestrona", "other:thing"}, "other:thing"},
        ScanCase{"LinkPlusAnotherArgument", {"kestrona", "kestrona://auth?code=1", "--verbose"}, std::nullopt},
        ScanCase{"HttpsAddress", {"kestrona", "https://app.kestrona.test/auth?code=1"}, std::nullopt},
        ScanCase{"NotAUrl", {"kestrona", "not a link"}, std::nullopt},
        ScanCase{"NoArgument", {"kestrona"}, std::nullopt},
        ScanCase{"NoArgumentsAtAll", {}, std::nullopt},
        ScanCase{"InvalidUtf8Link", {"kestrona", "kestrona://auth?code=\xff"}, std::nullopt},
        ScanCase{"OverlongUtf8Link", {"kestrona", "kestrona://auth?code=\xc0\xaf"}, std::nullopt},
        ScanCase{"InvalidUtf8ProgramName", {"kes\xfftrona", "kestrona://auth?code=1"}, "kestrona://auth?code=1"},
        ScanCase{"InvalidUtf8ThirdArgument", {"kestrona", "kestrona://auth?code=1", "\xfe"}, std::nullopt}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string{info.param.name}; });

TEST(ScanLaunchArgumentsWithoutSettings, LooksAtNothing) {
    DeepLinkState state{std::nullopt, "Kestrona"};
    bool announced = false;
    scan_launch_arguments(state, std::vector<std::string>{"kestrona", "kestrona://auth?code=1"},
                          [&](const nlohmann::json&) { announced = true; });
    EXPECT_FALSE(announced);
    EXPECT_TRUE(get_current(state).is_null());
}

TEST(ScanLaunchArgumentsFromArgv, ReadsTheProcessArguments) {
    DeepLinkState state{DeepLinkSettings{{"kestrona"}}, "Kestrona"};
    const char* argv[] = {"/usr/bin/kestrona", "kestrona://auth?code=1", nullptr};
    scan_launch_arguments(state, 2, argv, {});
    EXPECT_EQ(get_current(state), nlohmann::json::array({"kestrona://auth?code=1"}));
}

TEST(CurrentLinkStore, ReadingDoesNotClearAndConcurrentReadersSeeAllOrNothing) {
    DeepLinkState state{DeepLinkSettings{{"kestrona"}}, "Kestrona"};
    const nlohmann::json stored = nlohmann::json::array({"kestrona://auth?code=1"});
    std::thread reader{[&] {
        for (int i = 0; i < 1000; ++i) {
            const auto current = get_current(state);
            EXPECT_TRUE(current.is_null() || current == stored);
        }
    }};
    scan_launch_arguments(state, std::vector<std::string>{"kestrona", "kestrona://auth?code=1"}, {});
    reader.join();
    EXPECT_EQ(get_current(state), stored);
    EXPECT_EQ(get_current(state), stored);
}

}  // namespace
}  // namespace kestrona::deep_link
