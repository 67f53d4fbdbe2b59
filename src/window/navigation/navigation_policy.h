// Which navigations stay in the window. Kept free of GTK so the rule can be tested on its own.
#pragma once

#include "platform/url/url.h"

#include <cstddef>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kestrona::window {

enum class NavigationVerdict {
    stay,             // on the application host, or an address without a host
    open_in_browser,  // another host: refused here, handed to the desktop's default handler
    refuse,           // another host with a scheme the shell never hands to the desktop
};

// Hosts are compared as the URL parser serialises them; scheme, port, path, query and fragment
// play no part in staying.
[[nodiscard]] NavigationVerdict judge_navigation(const url::Url& target, std::string_view app_host);

// The lines written about navigations refused because their address could not be parsed: one per
// distinct address, so that a page repeating a navigation does not repeat the line, and at most
// `limit` of them, so that a page making up addresses can neither flood standard error nor grow
// the memory of what was written.
class UnreadableAddressReports {
public:
    static constexpr std::size_t default_limit = 32;

    explicit UnreadableAddressReports(std::size_t limit = default_limit) : limit_(limit) {}

    // The line to write for this refusal, or nothing when it has been written before or the
    // limit has been reached (the line that reaches it says so).
    [[nodiscard]] std::optional<std::string> report(std::string_view address, std::string_view reason);

private:
    std::size_t limit_;
    bool limit_reached_ = false;
    std::set<std::string, std::less<>> seen_;
};

// An address as it may appear in a report: without the query and fragment (sign-in codes and
// tokens travel there) and without user information, with control, space and non-ASCII bytes
// percent-encoded so the line reads as one line, and cut to a bounded length.
[[nodiscard]] std::string address_for_report(std::string_view address);

// The target of a pending navigation, from the address text the engine hands over (which may be
// null). Nothing when the URL parser cannot read it: such a navigation is refused, since the
// policy cannot tell where it leads, and its report line goes to `reports` and then `sink`.
[[nodiscard]] std::optional<url::Url> navigation_target(const char* address, UnreadableAddressReports& reports,
                                                        std::FILE* sink);

// The same with the process's own reports, written to standard error. Main thread only.
[[nodiscard]] std::optional<url::Url> navigation_target(const char* address);

}  // namespace kestrona::window
