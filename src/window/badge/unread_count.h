// What the launcher shows of the page's unread count: the badge the page sets through the Badging
// API (navigator.setAppBadge / clearAppBadge), and, for a page that sets none, the count a chat or
// mail application puts at the start of its title, "(3) #general".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrona::window::badge {

// The page's badge: a count, a flag (set without a count; a launcher has nothing to show for it)
// or nothing (cleared, or set to 0).
struct AppBadge {
    enum class Kind { nothing, flag, count };
    Kind kind = Kind::nothing;
    std::uint64_t count = 0;
    bool operator==(const AppBadge&) const = default;
};

// The badge the page's script sent ("clear", "flag" or a count in decimal digits); nothing for
// anything else.
[[nodiscard]] std::optional<AppBadge> read_badge_message(std::string_view text);

// The count at the start of a page title: "(N)" or "(N+)", followed by the end or a space. A
// count too large for the launcher is no count.
[[nodiscard]] std::optional<std::uint64_t> count_in_title(std::string_view title);

// The count on the launcher: the page's own badge once the page has set one (the Badging API
// then owns it for the rest of the document), else the title's count; none when there is none to
// show.
[[nodiscard]] std::optional<std::int64_t> launcher_count(const std::optional<AppBadge>& page_badge,
                                                         std::string_view title);

}  // namespace kestrona::window::badge
