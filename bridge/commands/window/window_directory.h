// A ready-made WindowLookup: windows are added when they are created and leave by themselves
// when GTK destroys them.
#pragma once

#include <memory>

#include "bridge/commands/window/window_lookup.h"

namespace kestrona::commands {

class WindowDirectory final : public WindowLookup {
public:
    WindowDirectory();
    // Windows still listed stop reporting to the directory.
    ~WindowDirectory() override;

    WindowDirectory(const WindowDirectory&) = delete;
    WindowDirectory& operator=(const WindowDirectory&) = delete;

    // UI thread. Lists the window under `label` until it is destroyed; a window already listed
    // under that label is replaced. `webview` is the web view's widget inside the window.
    void add(std::string label, GtkWindow* window, std::string webview_label, GtkWidget* webview);

    [[nodiscard]] std::vector<WindowEntry> windows() const override;
    [[nodiscard]] GtkWindow* native_window(std::string_view label) const override;
    [[nodiscard]] GtkWidget* native_webview(std::string_view webview_label) const override;

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace kestrona::commands
