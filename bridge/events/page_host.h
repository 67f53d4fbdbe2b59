// The bus's view of a web view: its labels and a way to run a script in its top frame.
// The web-view layer implements these over the real engine; the bus never sees a toolkit type.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::events {

class PageHost {
public:
    virtual ~PageHost() = default;

    // Labels never change for the life of a web view. Called from any thread.
    virtual std::string window_label() const = 0;
    virtual std::string webview_label() const = 0;

    // Hands `script` over for evaluation in the page's top frame and returns without waiting
    // for it to run. Called from any thread (emitters, the worker pool), possibly while the
    // bus holds its page-table lock: an implementation must only post the script to the UI
    // thread and must not call back into the bus. Scripts handed over from one thread run in
    // the order they were handed over. The error is the reason the hand-over failed
    // (for example, the web view is already gone).
    virtual std::expected<void, std::string> evaluate_script(std::string script) = 0;
};

// The web views of the application, as the bus finds them when it delivers.
class PageHostRegistry {
public:
    virtual ~PageHostRegistry() = default;

    // The web view with that label, or null when there is none (any more). Called from any
    // thread while the bus holds its page-table lock.
    virtual std::shared_ptr<PageHost> find_page_host(std::string_view webview_label) const = 0;
};

}  // namespace kestrona::events
