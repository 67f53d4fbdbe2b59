#include "bridge/commands/window/window_selection.h"

#include <utility>

#include "bridge/transport/request_body_args.h"

namespace kestrona::commands {

std::expected<std::string, std::string> requested_label(const transport::RequestBody& body, std::string_view command,
                                                        std::string_view caller_label) {
    auto label = transport::optional_string_arg(body, command, "label");
    if (!label) return std::unexpected(std::move(label.error()));
    // The outer result was checked above, so this only separates no label from an empty one; the
    // optional must be tested before its text is read.
    if (!*label || (*label)->empty()) return std::string(caller_label);
    return std::move(**label);
}

std::expected<WindowEntry, std::string> select_window(const WindowLookup& windows, const transport::RequestBody& body,
                                                      std::string_view command, const events::PageHost& caller) {
    auto label = requested_label(body, command, caller.window_label());
    if (!label) return std::unexpected(std::move(label.error()));
    auto entry = find_window(windows, *label);
    if (!entry) return std::unexpected(std::string(kWindowNotFound));
    return std::move(*entry);
}

std::expected<WindowEntry, std::string> select_webview(const WindowLookup& windows, const transport::RequestBody& body,
                                                       std::string_view command, const events::PageHost& caller) {
    auto label = requested_label(body, command, caller.webview_label());
    if (!label) return std::unexpected(std::move(label.error()));
    auto entry = find_webview(windows, *label);
    if (!entry) return std::unexpected(std::string(kWebviewNotFound));
    return std::move(*entry);
}

}  // namespace kestrona::commands
