/*
 * Grants notifications to pages of the application's origin and carries that grant over to later
 * starts. A request from the page is answered at once and, if allowed, written to the permission
 * file; when the engine later asks for initial permissions, the file is read and the origin
 * reported as allowed. Each signal connection owns its own Grant.
 */
#include "src/window/notifications/notification_permission.h"

#include "platform/url/url.h"
#include "src/window/notifications/notification_permission_file.h"

#include <cstdio>

namespace kestrona::window::notifications {
namespace {

// Holds copies, because the handlers run long after the caller's string_view may have ended.
// free_grant deletes it when the connection's closure goes away.
struct Grant {
    std::string app_host;
    std::optional<std::string> permission_file;
};

void free_grant(gpointer data, GClosure*) { delete static_cast<Grant*>(data); }

void on_initialize_permissions(WebKitWebContext* context, gpointer data) {
    const auto& grant = *static_cast<const Grant*>(data);
    // Read at every start of a web process: one started after a crash sees a grant given since.
    if (!grant.permission_file || !read_granted(*grant.permission_file)) return;
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(app_origin(grant.app_host).c_str());
    GList* allowed = g_list_prepend(nullptr, origin);
    webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
    // g_list_free releases only the list's links, so the origin needs its own unref.
    g_list_free(allowed);
    webkit_security_origin_unref(origin);
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
    // Camera, microphone, location and the rest: the engine's own answer stands.
    if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
    const auto& grant = *static_cast<const Grant*>(data);
    // The page is judged by the view's current address; before anything has loaded that may be
    // null, which is_app_origin answers with false. A refusal is not written to the file.
    if (!is_app_origin(webkit_web_view_get_uri(view), grant.app_host)) {
        webkit_permission_request_deny(request);
        return TRUE;
    }
    // Allowed before the file is written, so a failed write costs only the memory of the grant,
    // not the grant itself.
    webkit_permission_request_allow(request);
    if (grant.permission_file) {
        if (auto written = write_granted(*grant.permission_file); !written) {
            // The grant holds for this start; the page asks again at the next one.
            std::fprintf(stderr, "Kestrona: the notification permission is not remembered: %s\n",
                         written.error().c_str());
        }
    }
    return TRUE;
}

}  // namespace

// The host goes through the same parser as page addresses, so both sides of the comparison in
// is_app_origin are spelled the same way. If it cannot be parsed, the plain text is used.
std::string app_origin(std::string_view app_host) {
    const auto parsed = url::parse("https://" + std::string(app_host) + "/");
    return parsed ? parsed->origin() : std::string("https://") + std::string(app_host);
}

bool is_app_origin(const char* page_address, std::string_view app_host) {
    if (page_address == nullptr) return false;
    const auto page = url::parse(page_address);
    return page && page->scheme() == "https" && page->origin() == app_origin(app_host);
}

// Only connects the handler; the file is read when the engine emits the signal, so this must run
// before the web process starts.
void restore_notification_permission(WebKitWebContext* context, std::string_view app_host,
                                      const std::optional<std::string>& permission_file) {
    g_signal_connect_data(context, "initialize-notification-permissions", G_CALLBACK(on_initialize_permissions),
                          new Grant{std::string(app_host), permission_file}, free_grant, G_CONNECT_DEFAULT);
}

void answer_notification_requests(WebKitWebView* view, std::string_view app_host,
                                  std::optional<std::string> permission_file) {
    g_signal_connect_data(view, "permission-request", G_CALLBACK(on_permission_request),
                          new Grant{std::string(app_host), std::move(permission_file)}, free_grant,
                          G_CONNECT_DEFAULT);
}

}  // namespace kestrona::window::notifications
