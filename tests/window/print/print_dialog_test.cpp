// Printing on a real window and web view under openbox: Ctrl+P opens the print dialog at once,
// transient for the window, even while the page is still loading, and Escape closes it; the
// page's window.print() opens the engine's dialog on a quiet page and the shell's at once on a
// page that is still loading; all start from the remembered settings. Run
// through tests/support/sandbox-run.sh (the binary's main starts openbox).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/glib/gobject_ptr.h"
#include "src/window/print/page_printing.h"
#include "src/window/print/print_settings_file.h"
#include "tests/support/engine_web_view.h"
#include "tests/support/main_loop.h"
#include "tests/support/temporary_folder.h"

namespace kestrona::window::print {
namespace {

using testsupport::wait_until;

// The print dialog among the toplevel windows, if one is shown.
GtkWidget* shown_print_dialog() {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWidget* found = nullptr;
    for (GList* node = toplevels; node != nullptr; node = node->next) {
        auto* widget = GTK_WIDGET(node->data);
        if (GTK_IS_PRINT_UNIX_DIALOG(widget) && gtk_widget_get_visible(widget)) found = widget;
    }
    g_list_free(toplevels);
    return found;
}

// A scheme whose page is answered at once and whose image never is, so that the page stays
// loading for as long as the test wants: the engine holds a page's own print requests back until
// its loads are over, which Ctrl+P must not wait for.
constexpr const char* held_scheme = "kestrona-held";
std::vector<WebKitURISchemeRequest*> held_requests;  // each holds a reference

void on_held_scheme_request(WebKitURISchemeRequest* request, gpointer) {
    const std::string path = webkit_uri_scheme_request_get_path(request);
    if (path == "/page") {
        static constexpr char page[] = "<!doctype html><title>loading</title><img src='kestrona-held:///never'>";
        g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_data(page, sizeof page - 1, nullptr);
        webkit_uri_scheme_request_finish(request, stream, sizeof page - 1, "text/html");
        return;
    }
    held_requests.push_back(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)));
}

void release_held_requests() {
    for (WebKitURISchemeRequest* request : std::exchange(held_requests, {})) {
        g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "test over");
        webkit_uri_scheme_request_finish_error(request, error);
        g_object_unref(request);
    }
}

class PrintingWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        webkit_web_context_register_uri_scheme(webkit_web_context_get_default(), held_scheme, on_held_scheme_request,
                                               nullptr, nullptr);
    }

    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        path_ = (folder_.path() / print_settings_file_name).string();
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window_), 800, 600);
        g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
        view_ = testsupport::new_engine_web_view(webkit_web_context_get_default(), content);
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    }

    void TearDown() override {
        release_held_requests();
        if (GtkWidget* dialog = shown_print_dialog()) gtk_widget_destroy(dialog);
        gtk_widget_destroy(window_);
    }

    void show() {
        enable_printing(view_, GTK_WINDOW(window_), path_);
        gtk_widget_show_all(window_);
        ASSERT_TRUE(wait_until("the web view to be mapped", [&] { return gtk_widget_get_mapped(GTK_WIDGET(view_)) != FALSE; }));
    }

    void load_quiet_page() {
        bool loaded = false;
        const gulong handler = g_signal_connect(view_, "load-changed",
            G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
            }),
            &loaded);
        webkit_web_view_load_html(view_, "<!doctype html><title>quiet</title><p>Nothing in flight.", "about:blank");
        EXPECT_TRUE(wait_until("the page to load", [&] { return loaded; }));
        g_signal_handler_disconnect(view_, handler);
    }

    gboolean press(GtkWidget* widget, guint keyval, GdkModifierType state) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
        event->key.keyval = keyval;
        event->key.state = state;
        // Key bindings (a dialog's Escape) are looked up by the key's code, as the display reports it.
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gtk_widget_get_display(widget)), keyval,
                                              &keys, &count) && count > 0) {
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
            event->key.group = static_cast<guint8>(keys[0].group);
        }
        g_free(keys);
        gboolean handled = gtk_widget_event(widget, event);
        gdk_event_free(event);
        return handled;
    }

    void expect_dialog_for_window_then_escape() {
        GtkWidget* dialog = shown_print_dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)), GTK_WINDOW(window_));
        EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
        ASSERT_TRUE(wait_until("the print dialog to be mapped", [&] { return gtk_widget_get_mapped(dialog) != FALSE; }));
        press(dialog, GDK_KEY_Escape, static_cast<GdkModifierType>(0));
        EXPECT_TRUE(wait_until("the print dialog to close", [] { return shown_print_dialog() == nullptr; }));
    }

    testsupport::TemporaryFolder folder_;
    std::string path_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;  // owned by the window
};

TEST_F(PrintingWindow, CtrlPOpensTheDialogOnAPageThatIsStillLoading) {
    show();
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    webkit_web_view_load_uri(view_, "kestrona-held:///page");
    ASSERT_TRUE(wait_until("the page's held request", [&] { return !held_requests.empty(); }));
    ASSERT_TRUE(webkit_web_view_is_loading(view_));

    // The page has the first say; a key it leaves alone comes back to the view and opens the
    // dialog, with the page's load still in flight.
    press(GTK_WIDGET(view_), GDK_KEY_p, GDK_CONTROL_MASK);
    ASSERT_TRUE(wait_until("the print dialog after Ctrl+P", [] { return shown_print_dialog() != nullptr; }));
    EXPECT_TRUE(webkit_web_view_is_loading(view_));
    expect_dialog_for_window_then_escape();
}

TEST_F(PrintingWindow, CtrlPThePageTakesOpensNoDialog) {
    show();
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    bool loaded = false;
    const gulong handler = g_signal_connect(view_, "load-changed",
        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
            if (event == WEBKIT_LOAD_FINISHED) *static_cast<bool*>(flag) = true;
        }),
        &loaded);
    webkit_web_view_load_html(view_,
                              "<!doctype html><title>quick search</title><script>"
                              "addEventListener('keydown', (e) => {"
                              " if (e.ctrlKey && e.key === 'p') { e.preventDefault(); document.title = 'taken'; }"
                              " else if (!e.ctrlKey) document.title += ' ' + e.key; });</script>",
                              "about:blank");
    ASSERT_TRUE(wait_until("the page to load", [&] { return loaded; }));
    g_signal_handler_disconnect(view_, handler);

    press(GTK_WIDGET(view_), GDK_KEY_p, GDK_CONTROL_MASK);
    // The view hands the page one key at a time, the next once the page has answered the one
    // before: once the page has seen the "a" after it, Ctrl+P has had its answer.
    press(GTK_WIDGET(view_), GDK_KEY_a, static_cast<GdkModifierType>(0));
    ASSERT_TRUE(wait_until("the page to take Ctrl+P and see the key after it", [&] {
        const char* title = webkit_web_view_get_title(view_);
        return title != nullptr && std::string(title) == "taken a";
    }));
    EXPECT_EQ(shown_print_dialog(), nullptr);
}

// What the test saw of the engine's dialog, read while the dialog runs its own loop.
struct EngineDialogSeen {
    bool shown = false;
    GtkWindow* transient_for = nullptr;
    int copies = 0;
};

gboolean look_at_engine_dialog(gpointer data) {
    auto* seen = static_cast<EngineDialogSeen*>(data);
    GtkWidget* dialog = shown_print_dialog();
    if (dialog == nullptr || !gtk_widget_get_mapped(dialog)) return G_SOURCE_CONTINUE;
    seen->shown = true;
    seen->transient_for = gtk_window_get_transient_for(GTK_WINDOW(dialog));
    auto shown = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog)));
    seen->copies = gtk_print_settings_get_n_copies(shown.get());
    // As Escape would: the engine's dialog then returns, and the page's print() with it.
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}

TEST_F(PrintingWindow, ThePagesOwnPrintOpensTheEnginesDialogWithTheRememberedSettings) {
    auto remembered = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
    gtk_print_settings_set_n_copies(remembered.get(), 2);
    ASSERT_TRUE(write_print_settings(path_, remembered.get(), nullptr).has_value());
    show();
    load_quiet_page();
    // The engine runs its dialog in a loop of its own, so the test looks at it from a timer.
    EngineDialogSeen seen;
    const guint timer = g_timeout_add(50, look_at_engine_dialog, &seen);
    bool returned = false;
    webkit_web_view_evaluate_javascript(view_, "window.print(); 'printed'", -1, nullptr, nullptr, nullptr,
        +[](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &returned);
    const bool done = static_cast<bool>(wait_until("the print call to return", [&] { return returned; }));
    if (!seen.shown) g_source_remove(timer);
    ASSERT_TRUE(done);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.transient_for, GTK_WINDOW(window_));
    EXPECT_EQ(seen.copies, 2);
    EXPECT_EQ(shown_print_dialog(), nullptr);
}

TEST_F(PrintingWindow, TheDialogStartsFromTheRememberedSettings) {
    auto remembered = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
    gtk_print_settings_set_n_copies(remembered.get(), 3);
    ASSERT_TRUE(write_print_settings(path_, remembered.get(), nullptr).has_value());
    show();
    print_page(view_);
    GtkWidget* dialog = shown_print_dialog();
    ASSERT_NE(dialog, nullptr);
    auto shown = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(dialog)));
    EXPECT_EQ(gtk_print_settings_get_n_copies(shown.get()), 3);
    // A second request brings the open dialog forward rather than opening another.
    EXPECT_TRUE(press(GTK_WIDGET(view_), GDK_KEY_p, GDK_CONTROL_MASK));
    EXPECT_EQ(shown_print_dialog(), dialog);
    expect_dialog_for_window_then_escape();
}

// While the page has a load in flight the engine puts the page's print() off and returns at once;
// the shell's dialog answers it instead, at once, from the remembered settings. When the loads are
// over the engine asks again for that print, and gets no second dialog.
TEST_F(PrintingWindow, ThePagesOwnPrintWhileItIsLoadingOpensTheShellsDialogAtOnce) {
    auto remembered = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
    gtk_print_settings_set_n_copies(remembered.get(), 4);
    ASSERT_TRUE(write_print_settings(path_, remembered.get(), nullptr).has_value());
    // Connected before the shell's handler, so it hears every request of the engine.
    int engine_requests = 0;
    g_signal_connect(view_, "print", G_CALLBACK(+[](WebKitWebView*, WebKitPrintOperation*, gpointer count) {
                         ++*static_cast<int*>(count);
                         return FALSE;
                     }),
                     &engine_requests);
    show();
    webkit_web_view_load_uri(view_, "kestrona-held:///page");
    ASSERT_TRUE(wait_until("the page's held request", [&] { return !held_requests.empty(); }));

    bool returned = false;
    webkit_web_view_evaluate_javascript(view_, "window.print(); 'returned'", -1, nullptr, nullptr, nullptr,
        +[](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &returned);
    ASSERT_TRUE(wait_until("the shell's print dialog", [] { return shown_print_dialog() != nullptr; }));
    // The engine's dialog would hold print() until it closes; this one is the shell's.
    EXPECT_TRUE(wait_until("print() to return while the dialog is open", [&] { return returned; }));
    EXPECT_NE(shown_print_dialog(), nullptr);
    EXPECT_EQ(engine_requests, 0);
    auto shown = glib::GObjectPtr<GtkPrintSettings>::adopt(
        gtk_print_unix_dialog_get_settings(GTK_PRINT_UNIX_DIALOG(shown_print_dialog())));
    EXPECT_EQ(gtk_print_settings_get_n_copies(shown.get()), 4);
    expect_dialog_for_window_then_escape();

    release_held_requests();
    ASSERT_TRUE(wait_until("the engine's late request to print", [&] { return engine_requests == 1; }));
    EXPECT_EQ(shown_print_dialog(), nullptr);
}

}  // namespace
}  // namespace kestrona::window::print
