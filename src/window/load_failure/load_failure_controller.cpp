#include "src/window/load_failure/load_failure_controller.h"

#include "platform/url/url.h"
#include "src/window/load_failure/failure_cause.h"
#include "src/window/load_failure/failure_page.h"
#include "src/window/load_failure/failure_texts.h"
#include "src/window/load_failure/reload_keys.h"
#include "src/window/load_failure/retry_address.h"
#include "src/window/load_failure/retry_schedule.h"
#include "src/window/recovery/recovery_trace.h"

#include <optional>
#include <utility>

namespace kestrona::window::load_failure {
namespace {

// Object data on the web view: its controller.
constexpr const char* controller_key = "kestrona-load-failure";

struct Failure {
    FailureCause cause;
    std::string failed_address;
    std::string retry_address;
    std::string details;
};

class Controller {
public:
    Controller(WebKitWebView* view, std::string app_host, std::string start_address, LoadFailureTiming timing)
        : view_(view), app_host_(std::move(app_host)), start_address_(std::move(start_address)), timing_(timing) {
        g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
        g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(on_tls_errors), this);
        g_signal_connect(view_, "focus-in-event", G_CALLBACK(on_focus_in), this);
        g_signal_connect(view_, "focus-out-event", G_CALLBACK(on_focus_out), this);
        monitor_ = g_network_monitor_get_default();
        network_handler_ = g_signal_connect(monitor_, "network-changed", G_CALLBACK(on_network_changed), this);
    }

    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    ~Controller() {
        // The monitor outlives every view; the view's own handlers end with the view.
        g_signal_handler_disconnect(monitor_, network_handler_);
        cancel_show();
        cancel_retry();
        cancel_bound();
    }

    void reload(bool bypass_cache) {
        if (failure_) {
            retry_now("the user asked");
        } else if (bypass_cache) {
            webkit_web_view_reload_bypass_cache(view_);
        } else {
            webkit_web_view_reload(view_);
        }
    }

private:
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        static_cast<Controller*>(self)->load_changed(event);
    }

    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer self) {
        return static_cast<Controller*>(self)->load_failed(uri ? uri : "", error) ? TRUE : FALSE;
    }

    static gboolean on_tls_errors(WebKitWebView*, char* uri, GTlsCertificate*, GTlsCertificateFlags errors,
                                  gpointer self) {
        return static_cast<Controller*>(self)->tls_failed(uri ? uri : "", errors) ? TRUE : FALSE;
    }

    static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<Controller*>(self)->focused();
        return FALSE;
    }

    static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer self) {
        auto* controller = static_cast<Controller*>(self);
        controller->unfocused_since_ = controller->timing_.clock->real_now();
        return FALSE;
    }

    static void on_network_changed(GNetworkMonitor*, gboolean available, gpointer self) {
        if (available) static_cast<Controller*>(self)->network_back();
    }

    [[nodiscard]] bool on_app_host(const std::string& address) const {
        const auto url = url::parse(address);
        return url && url->hostname() == app_host_;
    }

    void load_changed(WebKitLoadEvent event) {
        switch (event) {
            case WEBKIT_LOAD_STARTED:
                // The failure page's load carries the failed address; any other address is a load
                // someone asked for after the page (a navigation held until the first load ended).
                if (page_requested_ && failure_ && current_address() == failure_->failed_address) {
                    // The failure page's own load: the retry it announces stays due.
                    page_requested_ = false;
                    page_loading_ = true;
                    return;
                }
                // A load of a page: a retry, a reload, or the user's or the application's own
                // navigation. Whatever it is, it replaces a pending retry.
                page_requested_ = false;
                page_loading_ = false;
                cancel_retry();
                loading_ = true;
                loading_address_ = current_address();
                start_bound();
                return;
            case WEBKIT_LOAD_REDIRECTED:
                return;
            case WEBKIT_LOAD_COMMITTED:
                if (page_loading_ || page_requested_) {
                    page_requested_ = false;
                    page_loading_ = true;
                    return;
                }
                cancel_bound();
                loading_ = false;
                // The server answered: the failure is over, and the next one starts the
                // schedule afresh.
                failure_.reset();
                schedule_.reset();
                cancel_retry();
                return;
            case WEBKIT_LOAD_FINISHED:
                if (page_loading_) page_loading_ = false;
                return;
        }
    }

    bool load_failed(const std::string& uri, const GError* error) {
        trace_recovery("load of %s reported failed: %s", uri.c_str(), error && error->message ? error->message : "");
        // The load the failure page replaced, or the failure page's own load replaced by a newer
        // one: nothing is shown for it, least of all the engine's own page over the failure page.
        if (page_loading_ || page_requested_) return true;
        cancel_bound();
        loading_ = false;
        if (!error) return false;
        if (is_cancellation(error->domain, error->code)) {
            trace_recovery("load of %s cancelled: nothing shown", uri.c_str());
            return true;
        }
        if (!on_app_host(uri)) return false;
        // Another load was asked for while this one failed (a navigation held until the first
        // load ended is let go at this moment): it replaces the failed one, and shows the failure
        // page itself should it fail too.
        if (superseded(uri)) return true;
        const auto cause =
            cause_of_load_error(error->domain, error->code, g_network_monitor_get_network_available(monitor_));
        if (!cause) return false;
        fail(*cause, uri, error->message ? error->message : "", Show::after_the_report);
        return true;
    }

    bool tls_failed(const std::string& uri, GTlsCertificateFlags errors) {
        cancel_bound();
        loading_ = false;
        if (!on_app_host(uri)) return false;
        if (superseded(uri)) return true;
        // Returning true keeps the engine from accepting anything and from showing its own page;
        // no exception for the certificate is ever made, so a retry meets the same refusal.
        fail(cause_of_certificate_error(), uri, certificate_problems(errors), Show::after_the_report);
        return true;
    }

    enum class Show { now, after_the_report };

    // The engine reports a failure while it is still handling the failed load, and does not
    // start a page asked for at that moment once anything else replaces it before it commits
    // (a navigation held until the first load ended is let go right after the report). So the
    // page is shown just after the report, and only when no other load was asked for meanwhile:
    // that load then decides what the window shows.
    void fail(FailureCause cause, const std::string& uri, std::string details, Show when) {
        failure_ = Failure{cause, uri, retry_address(uri, cause, app_host_, start_address_), std::move(details)};
        const auto wait = schedule_.next_wait();
        trace_recovery("load of %s failed (%s): failure page, retry in %d s", uri.c_str(), failure_->details.c_str(),
              static_cast<int>(wait.count()));
        cancel_show();
        if (when == Show::now) {
            show_page(wait);
        } else {
            show_wait_ = wait;
            show_source_ = g_idle_add_full(G_PRIORITY_HIGH_IDLE,
                                           G_SOURCE_FUNC(+[](gpointer self) {
                                               auto* controller = static_cast<Controller*>(self);
                                               controller->show_source_ = 0;
                                               if (controller->failure_ && !webkit_web_view_is_loading(controller->view_)) {
                                                   controller->show_page(controller->show_wait_);
                                               }
                                               return G_SOURCE_REMOVE;
                                           }),
                                           this, nullptr);
        }
        cancel_retry();
        retry_source_ = timing_.clock->call_after(wait, [this] {
            retry_source_ = 0;
            retry_now("its time came");
        });
    }

    void show_page(std::chrono::seconds wait) {
        const FailureFacts facts{failure_->cause, app_host_, failure_->failed_address, failure_->retry_address,
                                 failure_->details, wait};
        const auto html = failure_page_html(facts);
        if (!html) return;  // a build without the page's files: the engine's page stays
        page_requested_ = true;
        page_loading_ = false;
        // Shown under the failing address, so the address bar of history and a reload name the
        // page the user asked for; the base gives the document the application's origin, whose
        // bridge grants are the four window commands, whatever address failed.
        const std::string base = "https://" + app_host_ + "/";
        webkit_web_view_load_alternate_html(view_, html->c_str(), failure_->failed_address.c_str(), base.c_str());
    }

    void retry_now(const char* reason) {
        cancel_retry();
        if (!failure_) return;
        trace_recovery("retry of %s: %s", failure_->retry_address.c_str(), reason);
        page_requested_ = false;
        page_loading_ = false;
        webkit_web_view_load_uri(view_, failure_->retry_address.c_str());
    }

    void network_back() {
        if (failure_ && !loading_) retry_now("the network came back");
    }

    void focused() {
        const auto away_since = std::exchange(unfocused_since_, std::chrono::microseconds{0});
        if (!failure_ || loading_ || away_since.count() == 0) return;
        if (timing_.clock->real_now() - away_since >= long_pause) retry_now("the window was focused after a long pause");
    }

    [[nodiscard]] bool superseded(const std::string& failed) const {
        const auto now = current_address();
        return !now.empty() && now != failed;
    }

    [[nodiscard]] std::string current_address() const {
        const char* uri = webkit_web_view_get_uri(view_);
        return uri ? uri : "";
    }

    void start_bound() {
        cancel_bound();
        if (!on_app_host(loading_address_)) return;
        bound_source_ = timing_.clock->call_after(timing_.answer_bound, [this] {
            bound_source_ = 0;
            answer_overdue();
        });
    }

    // Nothing arrived within the bound: the load is given up. Showing the page replaces it; the
    // engine then reports the replaced load as cancelled, which is no failure of its own.
    void answer_overdue() {
        // A load the engine stopped without telling (it always does tell) is not left to time out.
        if (!loading_ || !webkit_web_view_is_loading(view_)) return;
        loading_ = false;
        // The address the load was asked for, not where a redirect had taken it: a retry asks
        // for what the user or the application asked for.
        fail(FailureCause::timed_out, loading_address_, no_answer_within(timing_.answer_bound),
             Show::now);
    }

    void cancel_show() {
        if (show_source_ != 0) g_source_remove(std::exchange(show_source_, 0));
    }

    void cancel_retry() {
        if (retry_source_ != 0) timing_.clock->cancel(std::exchange(retry_source_, 0));
    }

    void cancel_bound() {
        if (bound_source_ != 0) timing_.clock->cancel(std::exchange(bound_source_, 0));
    }

    WebKitWebView* view_;  // borrowed: the controller is the view's object data
    std::string app_host_;
    std::string start_address_;
    LoadFailureTiming timing_;
    GNetworkMonitor* monitor_ = nullptr;  // the process's default monitor, never freed
    gulong network_handler_ = 0;
    ControllerClock::Id retry_source_ = 0;
    ControllerClock::Id bound_source_ = 0;
    guint show_source_ = 0;
    std::chrono::seconds show_wait_{0};
    RetrySchedule schedule_;
    std::optional<Failure> failure_;
    bool page_requested_ = false;  // the failure page was asked for and its load has not started
    bool page_loading_ = false;    // the failure page's load is under way
    bool loading_ = false;         // a load of a page is under way and has not been answered
    std::string loading_address_;  // the address that load started with
    std::chrono::microseconds unfocused_since_{0};  // real time, which goes on while the machine sleeps
};

}  // namespace

void recover_from_load_failures(WebKitWebView* webview, std::string app_host, std::string start_address,
                                LoadFailureTiming timing) {
    auto* controller = new Controller(webview, std::move(app_host), std::move(start_address), timing);
    g_object_set_data_full(G_OBJECT(webview), controller_key, controller,
                           +[](gpointer data) { delete static_cast<Controller*>(data); });
    watch_reload_keys(webview);
}

void reload(WebKitWebView* webview, bool bypass_cache) {
    if (auto* controller = static_cast<Controller*>(g_object_get_data(G_OBJECT(webview), controller_key))) {
        controller->reload(bypass_cache);
    } else if (bypass_cache) {
        webkit_web_view_reload_bypass_cache(webview);
    } else {
        webkit_web_view_reload(webview);
    }
}

}  // namespace kestrona::window::load_failure
