// How the window commands find the application's windows and their web views, without knowing
// who creates them.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::commands {

struct WindowEntry {
    std::string label;          // the window's label ("main")
    std::string webview_label;  // the label of the web view it holds
};

class WindowLookup {
public:
    virtual ~WindowLookup() = default;

    // The open windows, from any thread.
    [[nodiscard]] virtual std::vector<WindowEntry> windows() const = 0;

    // UI thread only: the native window with that label, or null when there is none (any more).
    // The pointer is good until control returns to the event loop.
    [[nodiscard]] virtual GtkWindow* native_window(std::string_view label) const = 0;

    // UI thread only: the widget of the web view with that label, or null.
    [[nodiscard]] virtual GtkWidget* native_webview(std::string_view webview_label) const = 0;
};

[[nodiscard]] std::optional<WindowEntry> find_window(const WindowLookup& lookup, std::string_view label);
[[nodiscard]] std::optional<WindowEntry> find_webview(const WindowLookup& lookup, std::string_view webview_label);

}  // namespace kestrona::commands
