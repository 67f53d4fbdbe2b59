// The running application: the manifest, the desktop application object, the bridge, the
// windows by label, and the state objects that plug-ins publish.
#pragma once

#include "bridge/commands/support/main_loop_queue.h"
#include "bridge/commands/window/close_requests.h"
#include "bridge/commands/window/window_directory.h"
#include "bridge/events/listener_registry.h"
#include "bridge/events/page_host_list.h"
#include "bridge/transport/transport.h"
#include "bridge/transport/worker_pool.h"
#include "bridge/webview/web_view_bridge.h"
#include "platform/glib/gobject_ptr.h"
#include "src/manifest/shell_manifest.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <any>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kestrona::shell {

class App {
public:
    App(std::shared_ptr<const manifest::ShellManifest> manifest, glib::GObjectPtr<GtkApplication> application);

    [[nodiscard]] const manifest::ShellManifest& manifest() const { return *manifest_; }
    [[nodiscard]] GtkApplication* gtk_application() const { return application_.get(); }
    // The process arguments as the operating system gave them (bytes, not necessarily UTF-8).
    [[nodiscard]] const std::vector<std::string>& arguments() const { return arguments_; }
    void set_arguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

    // UI thread only: the web view of the labelled window, or null when there is none (any more).
    [[nodiscard]] WebKitWebView* web_view_of(std::string_view window_label) const;

    // Loads the address in the labelled window's web view, on the main thread. Returns before the
    // page loads; false only when the request cannot be delivered (no such window).
    bool navigate(const std::string& label, const std::string& address);

    // The event bus, and the web views it delivers page events to.
    [[nodiscard]] events::ListenerRegistry& events() { return events_; }
    [[nodiscard]] events::PageHostList& page_hosts() { return *page_hosts_; }

    // The bridge: started once, before any web view exists, with the per-process invoke key.
    void start_bridge(std::string invoke_key);
    [[nodiscard]] transport::Transport& transport() { return *transport_; }
    [[nodiscard]] transport::WorkerPool& worker_pool() { return *worker_pool_; }
    [[nodiscard]] bridge::WebViewBridge& web_view_bridge() { return *web_view_bridge_; }

    // The application's windows by label (GTK owns them; each leaves the directory when it is
    // destroyed), the close path they all take, and the queue through which workers reach the
    // UI thread.
    [[nodiscard]] commands::WindowDirectory& window_directory() { return window_directory_; }
    [[nodiscard]] commands::CloseRequests& close_requests() { return close_requests_; }
    [[nodiscard]] commands::MainLoopQueue& main_loop_queue() { return main_loop_queue_; }

    // Plug-in state objects, one per type, published during plug-in initialisation.
    template <typename T>
    void publish(std::shared_ptr<T> state) {
        std::lock_guard lock(states_mutex_);
        states_[typeid(T)] = std::move(state);
    }
    template <typename T>
    [[nodiscard]] std::shared_ptr<T> state() const {
        std::lock_guard lock(states_mutex_);
        const auto found = states_.find(typeid(T));
        return found == states_.end() ? nullptr : std::any_cast<std::shared_ptr<T>>(found->second);
    }

private:
    std::shared_ptr<const manifest::ShellManifest> manifest_;
    glib::GObjectPtr<GtkApplication> application_;
    std::vector<std::string> arguments_;
    std::shared_ptr<events::PageHostList> page_hosts_ = std::make_shared<events::PageHostList>();
    events::ListenerRegistry events_{page_hosts_};
    commands::WindowDirectory window_directory_;
    commands::CloseRequests close_requests_{events_};
    commands::MainLoopQueue main_loop_queue_;
    std::unique_ptr<transport::Transport> transport_;
    std::unique_ptr<transport::WorkerPool> worker_pool_;
    std::unique_ptr<bridge::WebViewBridge> web_view_bridge_;

    mutable std::mutex states_mutex_;
    std::unordered_map<std::type_index, std::any> states_;
};

}  // namespace kestrona::shell
