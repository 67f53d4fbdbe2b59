/*
 * Answers questions about open web views from the window lookup, within the handler call itself.
 * `run` chooses the command; the two measuring commands share one template that selects a web
 * view, fetches its GTK widget and applies the given measuring function. Failures travel back as
 * error results and reach the page through `answer`.
 */
#include "bridge/commands/webview/webview_commands.h"

#include <utility>

#include "bridge/commands/support/command_result.h"
#include "bridge/commands/window/native_window.h"
#include "bridge/commands/window/window_selection.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;

// With no windows open the answer is an empty array, not null, because `entries` starts as an
// array.
CommandResult all_webviews(const WindowLookup& windows) {
    json entries = json::array();
    for (const WindowEntry& entry : windows.windows()) {
        entries.push_back({{"label", entry.webview_label}, {"windowLabel", entry.label}});
    }
    return entries;
}

// UI thread.
template <class Measure>
CommandResult measure_webview(const WindowLookup& windows, std::string_view command, const transport::RequestBody& body,
                              const events::PageHost& caller, Measure measure) {
    auto entry = select_webview(windows, body, command, caller);
    if (!entry) return std::unexpected(std::move(entry.error()));
    // The entry carries only a label, so the widget is fetched separately; a null widget is
    // reported as not found before `measure` could use it.
    GtkWidget* webview = windows.native_webview(entry->webview_label);
    if (webview == nullptr) return std::unexpected(std::string(kWebviewNotFound));
    return to_json(measure(webview));
}

// An empty optional marks an unknown command. The developer tools command is known but fails, so
// it returns a filled optional with an error.
std::optional<CommandResult> run(const WindowLookup& windows, std::string_view command,
                                 const transport::RequestBody& body, const events::PageHost& caller) {
    if (command == "get_all_webviews") return all_webviews(windows);
    if (command == "webview_position") return measure_webview(windows, command, body, caller, widget_position);
    if (command == "webview_size") return measure_webview(windows, command, body, caller, widget_size);
    if (command == "internal_toggle_devtools") return std::unexpected(std::string(kDevtoolsUnavailable));
    return std::nullopt;
}

}  // namespace

void install_webview_commands(transport::PluginStore& plugins, const WindowLookup& windows) {
    // The handler keeps a reference to `windows`, not a copy, so each request sees the windows
    // open at that time.
    plugins.add("webview", [&windows](const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                                      const transport::RequestBody& body, const transport::HeaderMap&,
                                      transport::ReplyHandle reply, std::span<const access::CommandRule>) {
        auto result = run(windows, command, body, *webview);
        if (!result) return false;
        answer(reply, std::move(*result));
        return true;
    });
}

}  // namespace kestrona::commands
