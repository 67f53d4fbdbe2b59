// Which window or web view a command acts on. An absent, null or empty `label` argument means
// the caller's own; any other label must name an open one.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/commands/window/window_lookup.h"
#include "bridge/events/page_host.h"
#include "bridge/transport/request_body.h"

namespace kestrona::commands {

inline constexpr std::string_view kWindowNotFound = "window not found";
inline constexpr std::string_view kWebviewNotFound = "webview not found";

// The label the command names, or the caller's when it names none. Fails only on an argument
// of the wrong shape.
[[nodiscard]] std::expected<std::string, std::string> requested_label(const transport::RequestBody& body,
                                                                      std::string_view command,
                                                                      std::string_view caller_label);

// Any thread. "window not found" when no open window has the label.
[[nodiscard]] std::expected<WindowEntry, std::string> select_window(const WindowLookup& windows,
                                                                    const transport::RequestBody& body,
                                                                    std::string_view command,
                                                                    const events::PageHost& caller);

// Any thread. The `label` of the web-view commands names a web view; "webview not found" when
// none has it.
[[nodiscard]] std::expected<WindowEntry, std::string> select_webview(const WindowLookup& windows,
                                                                     const transport::RequestBody& body,
                                                                     std::string_view command,
                                                                     const events::PageHost& caller);

}  // namespace kestrona::commands
