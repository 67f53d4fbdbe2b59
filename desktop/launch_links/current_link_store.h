// The current-link store: the launch link the shell was started with, if it recognised one.
// Written once during start-up, read by the setup step and by page commands on worker threads.
#pragma once

#include "platform/url/url.h"

#include <mutex>
#include <optional>
#include <vector>

namespace kestrona::deep_link {

class CurrentLinkStore {
public:
    // Replaces the whole content; readers see either the old or the new list, never a mix.
    void replace(std::vector<url::Url> links);
    // A copy of the content: absent until a link was stored. Reading does not clear the store.
    [[nodiscard]] std::optional<std::vector<url::Url>> snapshot() const;

private:
    mutable std::mutex mutex_;
    std::optional<std::vector<url::Url>> links_;
};

}  // namespace kestrona::deep_link
