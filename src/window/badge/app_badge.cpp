/*
 * Keeps the launcher's count in step with a web view, from two sources: badge messages sent by the
 * page's script and the view's title. Each view carries its own state object, attached under a
 * key, where the signal handlers find it. An accepted badge message, a title change and the commit
 * of a new document all end in the same step, which works the count out again and hands it to the
 * launcher.
 */
#include "src/window/badge/app_badge.h"

#include "resources/bundle.h"
#include "src/window/badge/unread_count.h"
#include "src/window/notifications/notification_permission.h"

#include <optional>
#include <string>
#include <utility>

namespace kestrona::window::badge {
namespace {

// The script world and message handler the badge reaches the shell through; a world of the
// shell's own, which no script of the page can reach.
constexpr const char* script_world = "kestrona-app-badge";
constexpr const char* badge_handler = "kestronaAppBadge";
constexpr const char* badge_key = "kestrona-app-badge";

class UnreadCount {
public:
    UnreadCount(std::shared_ptr<launcher::Launcher> launcher, std::string_view app_host)
        : launcher_(std::move(launcher)), app_host_(app_host) {}

    // The address is checked when the message arrives, so one handled after the view has moved to
    // another host is dropped. A message that yields no badge changes nothing: the badge set
    // before it stays.
    void page_set(WebKitWebView* view, std::string_view message) {
        if (!is_app_page(view)) return;
        const auto badge = read_badge_message(message);
        if (!badge) return;
        page_badge_ = badge;
        show(view);
    }

    // A new document: its badge is its own to set.
    void document_replaced(WebKitWebView* view) {
        page_badge_.reset();
        show(view);
    }

    // Reads the address and title afresh on each call, so a caller changes page_badge_ first and
    // then calls this. Off the application host the launcher is still called, with no count, so
    // that the last page's number is not simply left standing.
    void show(WebKitWebView* view) {
        const char* title = webkit_web_view_get_title(view);
        const auto count = is_app_page(view) ? launcher_count(page_badge_, title ? title : "") : std::nullopt;
        launcher_->show_count(count);
    }

    // The page's Badging API: on the application host's pages only.
    [[nodiscard]] std::string page_pattern() const { return notifications::app_origin(app_host_) + "/*"; }

private:
    bool is_app_page(WebKitWebView* view) const {
        return notifications::is_app_origin(webkit_web_view_get_uri(view), app_host_);
    }

    std::shared_ptr<launcher::Launcher> launcher_;
    std::string app_host_;
    std::optional<AppBadge> page_badge_;  // none: the page has not used the Badging API
};

// The state must already be attached to the view: the result is dereferenced without a null check.
UnreadCount& unread_count_of(WebKitWebView* view) {
    return *static_cast<UnreadCount*>(g_object_get_data(G_OBJECT(view), badge_key));
}

void on_badge_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer view) {
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    g_autofree char* text = jsc_value_to_string(value);
    unread_count_of(WEBKIT_WEB_VIEW(view)).page_set(WEBKIT_WEB_VIEW(view), text);
}

void on_title(WebKitWebView* view, GParamSpec*, gpointer) { unread_count_of(view).show(view); }

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    // At commit the view's address is already the new document's, so the host check judges the new
    // page and not the one being left.
    if (event == WEBKIT_LOAD_COMMITTED) unread_count_of(view).document_replaced(view);
}

void add_script(WebKitUserContentManager* content, const std::string& source, const char* world,
                const std::string& pattern) {
    const char* allowed[] = {pattern.c_str(), nullptr};
    // A null world puts the script among the page's own scripts, which can then use what it
    // defines; a named world has globals of its own.
    WebKitUserScript* script =
        world != nullptr
            ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, allowed, nullptr)
            : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

// The Badging API for the application host's pages. Without the handler the page gets no API,
// and the title's count still shows.
void offer_badging_api(WebKitWebView* view, const UnreadCount& unread) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    const auto api = resources::lookup_text("js/badge/app-badge.js");
    const auto listener = resources::lookup_text("js/badge/badge-listener.js");
    if (!api || !listener ||
        !webkit_user_content_manager_register_script_message_handler_in_world(content, badge_handler, script_world)) {
        return;
    }
    add_script(content, *listener, script_world, unread.page_pattern());
    add_script(content, *api, nullptr, unread.page_pattern());
    const std::string signal = std::string{"script-message-received::"} + badge_handler;
    // Tied to the view's lifetime, because the content manager can outlive the view and would then
    // call the handler with a dangling pointer.
    g_signal_connect_object(content, signal.c_str(), G_CALLBACK(on_badge_message), view, G_CONNECT_DEFAULT);
}

}  // namespace

void show_unread_count(WebKitWebView* view, std::shared_ptr<launcher::Launcher> launcher, std::string_view app_host) {
    auto* unread = new UnreadCount(std::move(launcher), app_host);
    // The view owns the state and deletes it through this callback. It is attached before any
    // signal is connected, since every handler looks it up.
    g_object_set_data_full(G_OBJECT(view), badge_key, unread,
                           +[](gpointer data) { delete static_cast<UnreadCount*>(data); });
    offer_badging_api(view, *unread);
    g_signal_connect(view, "notify::title", G_CALLBACK(on_title), nullptr);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

}  // namespace kestrona::window::badge
