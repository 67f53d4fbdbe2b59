// Who may show notifications: the pages of the application host, without a prompt; no other
// origin. Every other kind of permission request keeps the engine's answer, which is "no".
#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>

namespace kestrona::window::notifications {

// The origin whose pages may show notifications: "https://" + the host.
[[nodiscard]] std::string app_origin(std::string_view app_host);

// Whether the page at `page_address` is of `app_host`'s origin.
[[nodiscard]] bool is_app_origin(const char* page_address, std::string_view app_host);

// Tells the engine, before its web process runs the first script, that the application's origin
// was granted the permission at an earlier start (when `permission_file` says so).
void restore_notification_permission(WebKitWebContext* context, std::string_view app_host,
                                      const std::optional<std::string>& permission_file);

// Answers the view's notification permission requests and remembers a grant in
// `permission_file` (nowhere when there is none).
void answer_notification_requests(WebKitWebView* view, std::string_view app_host,
                                  std::optional<std::string> permission_file);

}  // namespace kestrona::window::notifications
