// A ready-made, thread-safe PageHostRegistry: the web-view layer attaches each web view when
// it is created and detaches it when it is destroyed.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/events/page_host.h"

namespace kestrona::events {

class PageHostList final : public PageHostRegistry {
public:
    // Replaces a web view already attached under the same label.
    void attach(std::shared_ptr<PageHost> host);
    void detach(std::string_view webview_label);

    std::shared_ptr<PageHost> find_page_host(std::string_view webview_label) const override;
    std::vector<std::shared_ptr<PageHost>> page_hosts() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<PageHost>, std::less<>> hosts_;
};

}  // namespace kestrona::events
