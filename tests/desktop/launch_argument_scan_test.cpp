// The launch-argument scan: a link of a registered scheme, given as the only argument, is stored
// and announced; everything else leaves the store empty.
#include "desktop/launch_links/launch_argument_scan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kestrona::deep_link {
namespace {

struct ScanCase {
    const char* name;
    // Includes the program name at index 0, so a launch with a single link has two elements.
    std::vector<std::string> arguments;
    std::optional<std::string> stored;  // the serialisation, or nothing stored
};

class ScanLaunchArguments : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanLaunchArguments, StoresAndAnnouncesOnlyASingleLinkOfAKnownScheme) {
    const auto& c = GetParam();
    // The scheme used by most cases stands second, so a scan that looked only at the first
    // configured scheme would store nothing for them.
    DeepLinkState state{DeepLinkSettings{{"other", "kestrona"}}, "Kestrona"};
    std::vector<nlohmann::json> announced;
    scan_launch_arguments(state, c.arguments, [&](const nlohmann::json& payload) {
        // The store already holds the link, and reading it here does not deadlock.
        EXPECT_EQ(get_current(state), payload);
        announced.push_back(payload);
    });

    // Nothing stored has to mean nothing announced too, and the store then reads as JSON null, not
    // as an empty array.
    if (!c.stored) {
        EXPECT_TRUE(announced.empty());
        EXPECT_TRUE(get_current(state).is_null());
        return;
    }
    // The link is wrapped in a JSON array of one string, and the store and the announcement carry
    // the same value.
    const nlohmann::json expected = nlohmann::json::array({*c.stored});
    EXPECT_EQ(get_current(state), expected);
    // Stops the test here if the count is wrong, because front() on an empty vector is undefined.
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

// Without settings there are no schemes to match, so even a well-formed link is neither stored nor
// announced.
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
    // The count of 2 leaves out the closing null pointer, and the empty callback shows that a link
    // is stored even when nobody is told about it.
    scan_launch_arguments(state, 2, argv, {});
    EXPECT_EQ(get_current(state), nlohmann::json::array({"kestrona://auth?code=1"}));
}

TEST(CurrentLinkStore, ReadingDoesNotClearAndConcurrentReadersSeeAllOrNothing) {
    using namespace std::chrono_literals;
    DeepLinkState state{DeepLinkSettings{{"kestrona"}}, "Kestrona"};
    const nlohmann::json stored = nlohmann::json::array({"kestrona://auth?code=1"});
    // The reader reads once before the writer may start and keeps reading until it sees the link,
    // so its reads surround the write whatever the scheduler does.
    std::atomic<bool> first_read_done{false};
    // Plain bools are enough: only the reader thread writes them, and this thread reads them after
    // join().
    bool saw_empty = false;
    bool saw_link = false;
    std::thread reader{[&] {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // The deadline keeps a link that never arrives from hanging the test; saw_link then stays
        // false and is reported at the end.
        while (!saw_link && std::chrono::steady_clock::now() < deadline) {
            const auto current = get_current(state);
            if (current.is_null()) {
                saw_empty = true;
            } else {
                EXPECT_EQ(current, stored) << "a reader saw a half-written store";
                saw_link = true;
            }
            // Set after a completed read, so the writer is released only once the reader has
            // looked at the store.
            first_read_done = true;
        }
        for (int i = 0; i < 100; ++i) EXPECT_EQ(get_current(state), stored) << "reading cleared the store";
    }};
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!first_read_done && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // An expectation and not an assertion: returning from here would destroy a thread that is
    // still joinable, which terminates the program.
    EXPECT_TRUE(first_read_done) << "the reader thread never read the store";
    // Written in any case, so that the reader ends.
    scan_launch_arguments(state, std::vector<std::string>{"kestrona", "kestrona://auth?code=1"}, {});
    reader.join();
    EXPECT_TRUE(saw_empty) << "the reader's first read came after the write";
    EXPECT_TRUE(saw_link) << "the reader never saw the stored link";
    EXPECT_EQ(get_current(state), stored);
}

}  // namespace
}  // namespace kestrona::deep_link
