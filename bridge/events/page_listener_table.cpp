/*
 * Stores page listeners in nested maps, from web view label to event name to a list of entries,
 * all under one mutex. add creates the levels it needs and remove drops those it empties. deliver
 * and any_entry run the caller's function with the mutex held, so that function must not call back
 * into the table.
 */
#include "bridge/events/page_listener_table.h"

#include <algorithm>
#include <utility>

namespace kestrona::events {

void PageListenerTable::add(std::string_view webview_label, std::string_view event, ListenTarget target,
                            ListenerId id) {
    const std::lock_guard lock(mutex_);
    // The maps compare with std::less<>, so the lookup takes the view as it is and a string is
    // built only for a new label or name.
    auto webview = by_webview_.find(webview_label);
    if (webview == by_webview_.end()) webview = by_webview_.emplace(std::string(webview_label), EntriesByEvent{}).first;
    auto entries = webview->second.find(event);
    if (entries == webview->second.end()) entries = webview->second.emplace(std::string(event), std::vector<PageListenerEntry>{}).first;
    // Appending keeps registration order, the order in which deliver hands out ids. Duplicates are
    // not looked for.
    entries->second.push_back({std::move(target), id});
}

void PageListenerTable::remove(std::string_view event, ListenerId id) {
    const std::lock_guard lock(mutex_);
    for (auto webview = by_webview_.begin(); webview != by_webview_.end();) {
        auto& events = webview->second;
        if (const auto entries = events.find(event); entries != events.end()) {
            std::erase_if(entries->second, [id](const PageListenerEntry& entry) { return entry.id == id; });
            if (entries->second.empty()) events.erase(entries);
        }
        // erase returns the next element, since an erased iterator cannot be advanced. If a web
        // view's only entry is id 7, removing 7 drops the list, the name and then the web view in
        // one pass.
        webview = events.empty() ? by_webview_.erase(webview) : std::next(webview);
    }
}

std::expected<void, std::string> PageListenerTable::deliver(std::string_view event, const TargetPredicate& predicate,
                                                            const DeliveryStep& step) const {
    const std::lock_guard lock(mutex_);
    std::vector<ListenerId> ids;
    for (const auto& [webview_label, events] : by_webview_) {
        const auto entries = events.find(event);
        if (entries == events.end()) continue;
        // One buffer serves all web views, so a step must copy the ids it wants to keep after it
        // returns.
        ids.clear();
        for (const auto& entry : entries->second) {
            if (listener_hears(entry.target, predicate)) ids.push_back(entry.id);
        }
        if (ids.empty()) continue;
        // Web views are visited in label order; those reached before a failure keep what they got.
        if (auto delivered = step(webview_label, ids); !delivered) return delivered;
    }
    return {};
}

bool PageListenerTable::any_entry(std::string_view event, const std::function<bool(const ListenTarget&)>& test) const {
    const std::lock_guard lock(mutex_);
    for (const auto& [webview_label, events] : by_webview_) {
        const auto entries = events.find(event);
        if (entries == events.end()) continue;
        if (std::ranges::any_of(entries->second, [&](const PageListenerEntry& entry) { return test(entry.target); })) {
            return true;
        }
    }
    return false;
}

// An unknown label and an unknown name both give an empty list.
std::vector<PageListenerEntry> PageListenerTable::entries(std::string_view webview_label, std::string_view event) const {
    const std::lock_guard lock(mutex_);
    const auto webview = by_webview_.find(webview_label);
    if (webview == by_webview_.end()) return {};
    const auto entries = webview->second.find(event);
    if (entries == webview->second.end()) return {};
    return entries->second;
}

}  // namespace kestrona::events
