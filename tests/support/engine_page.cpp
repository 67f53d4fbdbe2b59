/*
 * Turns the engine's asynchronous loads and script runs into blocking calls: each starts an
 * operation, then runs the main loop until a callback reports the end. Loads share one flag,
 * cleared before the start and set by the load signal. Each script run has a state of its own,
 * held jointly with its completion callback. The signal handler holds a bare pointer to the page,
 * so the destructor disconnects it before the window goes.
 */
#include "tests/support/engine_page.h"

#include <jsc/jsc.h>

#include <memory>

#include "tests/support/engine_web_view.h"
#include "tests/support/main_loop.h"

namespace kestrona::testsupport {
namespace {

// One script evaluation; shared with its completion callback, which may outlive a wait that
// gave up.
struct Evaluation {
    bool done = false;
    std::expected<nlohmann::json, std::string> result = std::unexpected(std::string("no result"));
};

// Undefined has no JSON form, so it is caught before conversion and becomes null, as null itself
// does.
std::expected<nlohmann::json, std::string> to_json(JSCValue* value) {
    if (jsc_value_is_undefined(value) || jsc_value_is_null(value)) return nlohmann::json();
    g_autofree char* text = jsc_value_to_json(value, 0);
    if (text == nullptr) return std::unexpected(std::string("the result has no JSON form"));
    // With exceptions off, bad text gives a discarded value. A throw here would pass through the
    // engine's C code, which calls this from a completion callback.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::unexpected("unreadable result: " + std::string(text));
    return parsed;
}

}  // namespace

EnginePage::EnginePage(WebKitWebContext* context, WebKitUserContentManager* content, int width, int height)
    : view_(new_engine_web_view(context, content)) {
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
    g_signal_connect(view_, "load-changed", G_CALLBACK(&EnginePage::on_load_changed), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
    // The container takes over the view's floating reference, so destroying the window also
    // releases the view.
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
}

EnginePage::~EnginePage() {
    // Must precede the destroy: afterwards `view_` may dangle, and a view kept alive elsewhere
    // could still signal a dead page.
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(window_);
}

void EnginePage::show() { gtk_widget_show_all(window_); }

// The engine also reports a finished load after an error, so a true result from the load methods
// means the load ended, not that it succeeded.
void EnginePage::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_FINISHED) static_cast<EnginePage*>(self)->load_finished_ = true;
}

bool EnginePage::load_html(std::string_view html, std::string_view base) {
    // A flag left true by an earlier load would end the wait at once.
    load_finished_ = false;
    webkit_web_view_load_html(view_, std::string(html).c_str(), std::string(base).c_str());
    return wait_until([this] { return load_finished_; });
}

bool EnginePage::load_uri(std::string_view uri) {
    load_finished_ = false;
    webkit_web_view_load_uri(view_, std::string(uri).c_str());
    return wait_until([this] { return load_finished_; });
}

std::expected<nlohmann::json, std::string> EnginePage::run(std::string_view body) {
    auto evaluation = std::make_shared<Evaluation>();
    webkit_web_view_call_async_javascript_function(
        view_, body.data(), static_cast<gssize>(body.size()), nullptr, nullptr, "kestrona-test://page", nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Takes back the heap-held shared pointer, so the callback's share is freed on every
            // way out.
            std::unique_ptr<std::shared_ptr<Evaluation>> holder(static_cast<std::shared_ptr<Evaluation>*>(data));
            Evaluation& state = **holder;
            g_autoptr(GError) error = nullptr;
            g_autoptr(JSCValue) value =
                webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
            state.result = value ? to_json(value)
                                 : std::unexpected(std::string(error ? error->message : "evaluation failed"));
            state.done = true;
        },
        new std::shared_ptr<Evaluation>(evaluation));
    if (!wait_until([&] { return evaluation->done; })) {
        return std::unexpected(std::string("no result of the script within the failsafe time"));
    }
    return evaluation->result;
}

void EnginePage::post_script(const std::string& script) {
    // No callback is passed, so the script's value or exception is not reported to the caller.
    webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
}

bool EnginePage::wait_until(const std::function<bool()>& done) { return wait_for(done); }

}  // namespace kestrona::testsupport
