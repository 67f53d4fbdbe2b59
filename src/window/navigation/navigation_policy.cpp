/*
 * Decides where a navigation may go and reports the addresses that cannot be parsed. An address
 * text passes through navigation_target, which either yields a URL for judge_navigation or asks
 * UnreadableAddressReports for a line to write. That class shortens the address with
 * address_for_report and uses the result to recognise repeats, so what is remembered is what was
 * shown.
 */
#include "src/window/navigation/navigation_policy.h"

#include <cstdio>

#include "desktop/opener/open.h"

namespace kestrona::window {
namespace {

constexpr std::size_t longest_reported_address = 200;

}  // namespace

NavigationVerdict judge_navigation(const url::Url& target, std::string_view app_host) {
    const auto& host = target.host();
    if (!host || *host == app_host) return NavigationVerdict::stay;
    // Any page may steer the window to an address of its choosing; only the browser-like schemes
    // are worth leaving for, so that a page cannot launch arbitrary URI handlers on the desktop.
    return opener::is_openable_scheme(target.scheme()) ? NavigationVerdict::open_in_browser : NavigationVerdict::refuse;
}

std::string address_for_report(std::string_view address) {
    address = address.substr(0, address.find_first_of("?#"));
    std::string_view before_host;
    if (const std::size_t slashes = address.find("://"); slashes != std::string_view::npos) {
        const std::size_t authority = slashes + 3;
        const std::size_t authority_end = address.find_first_of("/\\", authority);
        // The last '@' before the path ends the user information, so one inside a password is
        // removed too. An '@' in the path lies beyond authority_end and stays, and one before
        // "://" fails the range test below.
        const std::size_t at = address.substr(0, authority_end).rfind('@');
        if (at != std::string_view::npos && at >= authority) {
            before_host = address.substr(0, authority);
            address = address.substr(at + 1);
        }
    }
    std::string out(before_host);
    for (const char c : address) {
        // Tested before each byte, so an escape is never split: one begun at 199 characters ends
        // at 202, and the dots follow.
        if (out.size() >= longest_reported_address) {
            out += "...";
            break;
        }
        // Plain char may be signed; the cast keeps bytes from 0x80 up positive for the comparison
        // and the table index.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            static constexpr char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Repeats are judged on the shortened form, so addresses differing only in their query count as
// one. With a limit of 2, the third distinct address yields the closing line and later ones
// nothing.
std::optional<std::string> UnreadableAddressReports::report(std::string_view address, std::string_view reason) {
    std::string shown = address_for_report(address);
    if (limit_reached_ || seen_.contains(shown)) return std::nullopt;
    if (seen_.size() == limit_) {
        limit_reached_ = true;
        return "kestrona: further navigations to unreadable addresses are refused without a report";
    }
    std::string line = "kestrona: navigation refused, the address cannot be parsed (";
    line.append(reason).append("): ").append(shown.empty() ? "(no address)" : shown);
    // The move empties the text, so the line has to be built before it.
    seen_.insert(std::move(shown));
    return line;
}

std::optional<url::Url> navigation_target(const char* address, UnreadableAddressReports& reports, std::FILE* sink) {
    auto target = url::parse(address ? address : "");
    if (target) return std::move(*target);
    if (const auto line = reports.report(address ? address : "", target.error().message)) {
        std::fprintf(sink, "%s\n", line->c_str());
    }
    return std::nullopt;
}

std::optional<url::Url> navigation_target(const char* address) {
    // Navigations and new-window requests both come through here and share one limit.
    static UnreadableAddressReports reports;
    return navigation_target(address, reports, stderr);
}

}  // namespace kestrona::window
