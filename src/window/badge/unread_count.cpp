#include "src/window/badge/unread_count.h"

#include <charconv>
#include <limits>

namespace kestrona::window::badge {
namespace {

// The largest count the page's script lets through (Number.MAX_SAFE_INTEGER); more than any
// launcher shows, and within the launcher entry's signed count.
constexpr std::uint64_t largest_count = (std::uint64_t{1} << 53) - 1;

std::optional<std::uint64_t> read_count(std::string_view digits) {
    if (digits.empty() || digits.size() > 16) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t count = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc{} || end != digits.data() + digits.size() || count > largest_count) return std::nullopt;
    return count;
}

}  // namespace

std::optional<AppBadge> read_badge_message(std::string_view text) {
    if (text == "clear") return AppBadge{};
    if (text == "flag") return AppBadge{.kind = AppBadge::Kind::flag, .count = 0};
    const auto count = read_count(text);
    if (!count) return std::nullopt;
    if (*count == 0) return AppBadge{};
    return AppBadge{.kind = AppBadge::Kind::count, .count = *count};
}

std::optional<std::uint64_t> count_in_title(std::string_view title) {
    if (!title.starts_with('(')) return std::nullopt;
    const auto close = title.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view inside = title.substr(1, close - 1);
    if (inside.ends_with('+')) inside.remove_suffix(1);
    const std::string_view rest = title.substr(close + 1);
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') return std::nullopt;
    return read_count(inside);
}

std::optional<std::int64_t> launcher_count(const std::optional<AppBadge>& page_badge, std::string_view title) {
    if (page_badge) {
        if (page_badge->kind != AppBadge::Kind::count || page_badge->count == 0) return std::nullopt;
        return static_cast<std::int64_t>(page_badge->count);
    }
    const auto counted = count_in_title(title);
    if (!counted || *counted == 0) return std::nullopt;
    return static_cast<std::int64_t>(*counted);
}

}  // namespace kestrona::window::badge
