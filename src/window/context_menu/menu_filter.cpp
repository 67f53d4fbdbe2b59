#include "src/window/context_menu/menu_filter.h"

#include "platform/url/url.h"
#include "src/window/navigation/navigation_policy.h"

#include <optional>
#include <utility>

namespace kestrona::window::context_menu {

Link judge_link(const char* address, std::string_view app_host) {
    if (address == nullptr || *address == '\0') return {};
    const auto target = url::parse(address);
    if (!target) return {LinkPlace::refused, {}};
    switch (judge_navigation(*target, app_host)) {
        case NavigationVerdict::stay:
            return {LinkPlace::stays, target->href()};
        case NavigationVerdict::open_in_browser:
            return {LinkPlace::leaves_for_browser, target->href()};
        case NavigationVerdict::refuse:
            break;
    }
    return {LinkPlace::refused, {}};
}

bool keeps_item(WebKitContextMenuAction action, LinkPlace link) {
    switch (action) {
        // The shell has one window: a request for another creates nothing, so these would do
        // nothing at all.
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
        // The developer tools are not part of the product.
        case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
            return false;
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
            // Saved as every download is (src/downloads/); an address no click would follow is
            // not fetched for a download either.
            return link != LinkPlace::refused;
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
            // Off the host the window would refuse the navigation; "Open Link in Browser" takes
            // the place of this item there.
            return link == LinkPlace::stays;
        default:
            return true;
    }
}

std::vector<bool> kept_entries(std::span<const MenuEntry> entries, LinkPlace link) {
    std::vector<bool> kept(entries.size(), false);
    // The separator waiting for the next kept item; dropped if none comes.
    std::optional<std::size_t> pending_separator;
    bool any_item = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].separator) {
            if (any_item && !pending_separator) pending_separator = i;
            continue;
        }
        if (!keeps_item(entries[i].action, link)) continue;
        if (pending_separator) kept[*std::exchange(pending_separator, std::nullopt)] = true;
        kept[i] = true;
        any_item = true;
    }
    return kept;
}

}  // namespace kestrona::window::context_menu
