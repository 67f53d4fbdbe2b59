// The unread count on the launcher: the count a page title starts with, the badge the page's
// script sends, and which of the two the launcher shows.
#include "src/window/badge/unread_count.h"

#include <gtest/gtest.h>

namespace kestrona::window::badge {
namespace {

// An empty count means the title carries none, which is different from a count of 0: "(0) Inbox"
// yields 0 and "Inbox" yields nothing.
struct TitleRow {
    const char* title;
    std::optional<std::uint64_t> count;
};

// A count is digits in parentheses at the very first character, with an optional plus after them,
// followed by white space or the end of the title. "(99+)" reads as 99 and "(007)" as 7. The
// largest accepted value is 2^53 - 1, the last of the integers a JavaScript number holds exactly;
// one more is refused, as is a number too long for 64 bits.
const TitleRow title_rows[] = {
    {"(3) #general — Kestrona chat", 3},
    {"(1) Inbox", 1},
    {"(12)", 12},
    {"(99+) Inbox", 99},
    {"(0) Inbox", 0},
    {"(007) Inbox", 7},
    {"(3)\tInbox", 3},
    {"#general — Kestrona chat", std::nullopt},
    {"", std::nullopt},
    {"Inbox (3)", std::nullopt},
    {" (3) Inbox", std::nullopt},
    {"(3)Inbox", std::nullopt},
    {"(three) Inbox", std::nullopt},
    {"() Inbox", std::nullopt},
    {"(+) Inbox", std::nullopt},
    {"(-3) Inbox", std::nullopt},
    {"(3.5) Inbox", std::nullopt},
    {"(3 Inbox", std::nullopt},
    {"(9007199254740991) Inbox", 9007199254740991ULL},
    {"(9007199254740992) too many to show", std::nullopt},
    {"(99999999999999999999999) too many to show", std::nullopt},
};

TEST(UnreadCount, ReadsTheCountATitleStartsWith) {
    for (const auto& row : title_rows) EXPECT_EQ(count_in_title(row.title), row.count) << row.title;
}

using Kind = AppBadge::Kind;

struct MessageRow {
    const char* message;
    std::optional<AppBadge> badge;
};

// "0" and "clear" both give the default badge, which is a badge that shows nothing. An empty
// result means the message was not understood. Matching is exact: case, a leading space, a sign or
// an exponent is enough to refuse it.
const MessageRow message_rows[] = {
    {"7", AppBadge{.kind = Kind::count, .count = 7}},
    {"9007199254740991", AppBadge{.kind = Kind::count, .count = 9007199254740991ULL}},
    {"0", AppBadge{}},
    {"clear", AppBadge{}},
    {"flag", AppBadge{.kind = Kind::flag, .count = 0}},
    {"", std::nullopt},
    {"-1", std::nullopt},
    {"7.5", std::nullopt},
    {" 7", std::nullopt},
    {"1e3", std::nullopt},
    {"9007199254740992", std::nullopt},
    {"Flag", std::nullopt},
};

TEST(UnreadCount, ReadsOnlyTheBadgesThePageScriptSends) {
    for (const auto& row : message_rows) EXPECT_EQ(read_badge_message(row.message), row.badge) << row.message;
}

// The count shown is signed, unlike the counts read above; the 2^53 - 1 limit on those keeps them
// well within its range.
struct ShownRow {
    const char* what;
    std::optional<AppBadge> page_badge;
    const char* title;
    std::optional<std::int64_t> shown;
};

// The title is consulted only while the page has set no badge. A cleared badge is still a badge,
// so with "(3)" in the title nothing is shown. A count of 0 gives no value rather than 0.
const ShownRow shown_rows[] = {
    {"no badge: the title's count", std::nullopt, "(3) #general", 3},
    {"no badge, no count in the title", std::nullopt, "#general", std::nullopt},
    {"no badge, a title of none", std::nullopt, "(0) #general", std::nullopt},
    {"the page's count over the title's", AppBadge{.kind = Kind::count, .count = 7}, "(3) #general", 7},
    {"the page's count, no count in the title", AppBadge{.kind = Kind::count, .count = 7}, "#general", 7},
    {"cleared by the page: the title no longer counts", AppBadge{}, "(3) #general", std::nullopt},
    {"a flag: nothing a launcher can show", AppBadge{.kind = Kind::flag, .count = 0}, "(3) #general", std::nullopt},
};

TEST(UnreadCount, ThePageBadgeOwnsTheCountOnceSet) {
    for (const auto& row : shown_rows) EXPECT_EQ(launcher_count(row.page_badge, row.title), row.shown) << row.what;
}

}  // namespace
}  // namespace kestrona::window::badge
