// One real web view in a window of its own, for the suites that run pages in the engine: loads a
// document and waits until it has loaded, runs a script and waits for its value, hands a script
// over without waiting. Every wait runs the main loop, bounded by the failsafe of main_loop.h.
// What surrounds the view (the content manager with its scripts and handlers, the web context
// with its schemes) is the suite's own.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kestrona::testsupport {

class EnginePage {
public:
    // The view takes its own references to `context` and `content`. The window is shown by
    // `show`, so that a suite can attach the view to its shell first.
    EnginePage(WebKitWebContext* context, WebKitUserContentManager* content, int width, int height);
    ~EnginePage();
    EnginePage(const EnginePage&) = delete;
    EnginePage& operator=(const EnginePage&) = delete;

    void show();

    // Loads `html` as a document of `base` (no network is involved); false when it did not
    // finish loading.
    bool load_html(std::string_view html, std::string_view base);
    // Loads an address; false when it did not finish loading.
    bool load_uri(std::string_view uri);

    // Runs `body` as the body of an async function in the top frame and waits for its promise.
    // The value comes back as JSON (undefined as null); a thrown exception as its text.
    std::expected<nlohmann::json, std::string> run(std::string_view body);

    // Hands `script` to the page without waiting, as the shell delivers callbacks.
    void post_script(const std::string& script);

    // Runs the main loop until `done` holds; false when the failsafe passed first.
    bool wait_until(const std::function<bool()>& done);

    [[nodiscard]] WebKitWebView* view() const { return view_; }

private:
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self);

    GtkWidget* window_ = nullptr;    // destroyed with the page; owns the web view
    WebKitWebView* view_ = nullptr;
    bool load_finished_ = false;
};

}  // namespace kestrona::testsupport
