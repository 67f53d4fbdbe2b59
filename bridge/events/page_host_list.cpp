/*
 * Keeps shared pointers to web views in a map by label, with one mutex around each access. Lookups
 * hand out shared pointers, so a host found just before its detach stays alive until the finder
 * lets go.
 */
#include "bridge/events/page_host_list.h"

#include <utility>

namespace kestrona::events {

void PageHostList::attach(std::shared_ptr<PageHost> host) {
    if (!host) return;
    // Read before locking, so this virtual call does not run under the mutex.
    std::string label = host->webview_label();
    const std::lock_guard lock(mutex_);
    hosts_.insert_or_assign(std::move(label), std::move(host));
}

void PageHostList::detach(std::string_view webview_label) {
    std::shared_ptr<PageHost> released;  // dropped after the lock, outside any host code
    {
        const std::lock_guard lock(mutex_);
        const auto it = hosts_.find(webview_label);
        if (it == hosts_.end()) return;
        released = std::move(it->second);
        hosts_.erase(it);
    }
}

std::shared_ptr<PageHost> PageHostList::find_page_host(std::string_view webview_label) const {
    const std::lock_guard lock(mutex_);
    const auto it = hosts_.find(webview_label);
    return it == hosts_.end() ? nullptr : it->second;
}

// Copies the pointers in label order, so callers iterate without the lock.
std::vector<std::shared_ptr<PageHost>> PageHostList::page_hosts() const {
    const std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<PageHost>> hosts;
    hosts.reserve(hosts_.size());
    for (const auto& [label, host] : hosts_) hosts.push_back(host);
    return hosts;
}

}  // namespace kestrona::events
