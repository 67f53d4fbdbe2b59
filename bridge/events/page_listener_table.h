// PageListenerTable: which page listeners exist, per web view and event name. The bus keeps
// it so that an emission evaluates a script only in web views that listen for that name.
#pragma once

#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/events/listen_target.h"
#include "bridge/events/listener_id.h"

namespace kestrona::events {

struct PageListenerEntry {
    ListenTarget target;
    ListenerId id = 0;

    friend bool operator==(const PageListenerEntry&, const PageListenerEntry&) = default;
};

class PageListenerTable {
public:
    using DeliveryStep =
        std::function<std::expected<void, std::string>(std::string_view webview_label, const std::vector<ListenerId>& ids)>;

    void add(std::string_view webview_label, std::string_view event, ListenTarget target, ListenerId id);

    // Removes every entry with `id` under `event`, in every web view; names left without
    // entries are dropped.
    void remove(std::string_view event, ListenerId id);

    // Under the table lock, calls `step` once for every web view that has entries for `event`
    // passing `predicate` (Any always does), with those ids in registration order. Stops at
    // the first failing step and returns its error. Web views without such entries are skipped
    // without calling `step`.
    std::expected<void, std::string> deliver(std::string_view event, const TargetPredicate& predicate,
                                             const DeliveryStep& step) const;

    // Whether any web view has an entry for `event` whose target satisfies `test` exactly
    // (no Any shortcut: callers decide which kinds count).
    bool any_entry(std::string_view event, const std::function<bool(const ListenTarget&)>& test) const;

    // A copy of one web view's entries for one name, in registration order.
    std::vector<PageListenerEntry> entries(std::string_view webview_label, std::string_view event) const;

private:
    using EntriesByEvent = std::map<std::string, std::vector<PageListenerEntry>, std::less<>>;

    mutable std::mutex mutex_;
    std::map<std::string, EntriesByEvent, std::less<>> by_webview_;
};

}  // namespace kestrona::events
