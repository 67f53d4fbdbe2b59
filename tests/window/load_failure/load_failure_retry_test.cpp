// When the failure page tries again on its own, and which address a retry loads.
#include "src/window/load_failure/answer_bound_setting.h"
#include "src/window/load_failure/retry_address.h"
#include "src/window/load_failure/retry_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrona::window::load_failure {
namespace {

constexpr const char* host = "app.kestrona.test";
// The address that retry_address falls back to when the failed one must not be sent again.
constexpr const char* start = "https://app.kestrona.test/login?desktop=1&chrome=1&v=2.3.2";

// Each call returns the current wait and moves the schedule on. After 16 the doubling would give
// 32, which is cut to 30; the remaining calls show that it stays there.
TEST(RetrySchedule, DoublesFromOneSecondToHalfAMinute) {
    RetrySchedule schedule;
    std::vector<long> waits;
    for (int i = 0; i < 9; ++i) waits.push_back(schedule.next_wait().count());
    EXPECT_EQ(waits, (std::vector<long>{1, 2, 4, 8, 16, 30, 30, 30, 30}));
}

TEST(RetrySchedule, StartsAgainAfterALoadThatArrived) {
    RetrySchedule schedule;
    // Seven calls go 1, 2, 4, 8, 16, 30, 30, so the reset starts from the upper limit. The second
    // wait after it shows that the doubling starts over too.
    for (int i = 0; i < 7; ++i) (void)schedule.next_wait();
    schedule.reset();
    EXPECT_EQ(schedule.next_wait().count(), 1);
    EXPECT_EQ(schedule.next_wait().count(), 2);
}

// The tests' shorter answer bound can only shorten it; anything else leaves the 30 seconds.
TEST(AnswerBoundSetting, OnlyAWholeNumberOfMillisecondsUpToTheDefaultCounts) {
    struct Case {
        const char* value;
        long expected_ms;
    };
    // The whole text must be digits: "2 s", "1e3" and " 200" are refused, not read in part. Zero,
    // negative numbers and anything above 30000 give the default, as does a number too large for
    // 64 bits.
    const Case cases[] = {
        {nullptr, 30000}, {"", 30000},   {"2000", 2000}, {"1", 1},         {"30000", 30000}, {"30001", 30000},
        {"0", 30000},     {"-5", 30000}, {"2 s", 30000}, {"1e3", 30000},   {" 200", 30000},  {"99999999999999999999", 30000},
    };
    for (const auto& [value, expected_ms] : cases) {
        EXPECT_EQ(answer_bound_setting(value).count(), expected_ms) << (value ? value : "(unset)");
    }
}

// For an ordinary address the cause plays no part, and the path and query are kept.
TEST(RetryAddress, TheFailedAddressIsLoadedAgain) {
    using enum FailureCause;
    for (const auto cause : {no_network, host_not_found, unreachable, timed_out, connection_dropped, certificate,
                             other}) {
        EXPECT_EQ(retry_address(start, cause, host, start), start);
        EXPECT_EQ(retry_address("https://app.kestrona.test/projects/7?tab=files", cause, host, start),
                  "https://app.kestrona.test/projects/7?tab=files");
    }
}

// A sign-in code is normally good for one use. If the request may have reached the server, as
// after a timeout or a dropped connection, the code may be spent, so the retry goes to the start
// address. A refused certificate stops the load before the request is sent, so there the callback
// can be repeated.
TEST(RetryAddress, TheSignInCallbackIsRepeatedOnlyWhenItsRequestNeverLeft) {
    using enum FailureCause;
    const char* callback = "https://app.kestrona.test/auth/callback?code=abc&state=xyz";
    struct Row {
        FailureCause cause;
        const char* expected;
    };
    const Row rows[] = {
        {no_network, callback},      {host_not_found, callback}, {unreachable, callback},
        {certificate, callback},     {timed_out, start},         {connection_dropped, start},
        {other, start},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(retry_address(callback, row.cause, host, start), row.expected) << cause_name(row.cause);
    }
}

// The cause is timed_out throughout, since it is one that sends a real callback to the start
// address. With no_network the callback would come back unchanged as well, and the test could not
// tell the two apart.
TEST(RetryAddress, OnlyTheApplicationsOwnCallbackIsSpecial) {
    using enum FailureCause;
    // Another path, another scheme or another host is an ordinary address.
    for (const char* address : {"https://app.kestrona.test/auth/callbacks?code=1",
                                "http://app.kestrona.test/auth/callback?code=1",
                                "https://other.example.test/auth/callback?code=1"}) {
        EXPECT_EQ(retry_address(address, timed_out, host, start), address);
    }
    // The host is compared as the parser writes it.
    EXPECT_EQ(retry_address("https://APP.kestrona.test/auth/callback?code=1", timed_out, host, start), start);
}

}  // namespace
}  // namespace kestrona::window::load_failure
