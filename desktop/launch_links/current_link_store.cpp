#include "desktop/launch_links/current_link_store.h"

#include <utility>

namespace kestrona::deep_link {

void CurrentLinkStore::replace(std::vector<url::Url> links) {
    // The old content is destroyed after the lock is released.
    std::optional<std::vector<url::Url>> previous{std::move(links)};
    {
        const std::lock_guard lock{mutex_};
        std::swap(links_, previous);
    }
}

std::optional<std::vector<url::Url>> CurrentLinkStore::snapshot() const {
    const std::lock_guard lock{mutex_};
    return links_;
}

}  // namespace kestrona::deep_link
