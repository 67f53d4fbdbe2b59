#include "src/window/print/page_printing.h"

#include <gtk/gtkunixprint.h>

#include <cstdio>
#include <string>
#include <utility>

#include "bridge/webview/document_start_scripts.h"
#include "platform/glib/gobject_ptr.h"
#include "resources/bundle.h"
#include "src/window/print/page_print_requests.h"
#include "src/window/print/print_key.h"
#include "src/window/print/print_settings_file.h"

namespace kestrona::window::print {
namespace {

constexpr const char* printer_key = "kestrona-page-printer";
// The script world and message handler through which the page's print script says that print()
// has returned; a world of the shell's own, so that no frame of the page can post to it.
constexpr const char* print_world = "kestrona-printing";
constexpr const char* returned_handler = "kestronaPrintReturned";

// The engine lays out pages, copies, collation, reversal, scaling and pages per sheet itself when
// it draws; the dialog offers those for every printer.
constexpr auto engine_capabilities = static_cast<GtkPrintCapabilities>(
    GTK_PRINT_CAPABILITY_PAGE_SET | GTK_PRINT_CAPABILITY_COPIES | GTK_PRINT_CAPABILITY_COLLATE |
    GTK_PRINT_CAPABILITY_REVERSE | GTK_PRINT_CAPABILITY_SCALE | GTK_PRINT_CAPABILITY_NUMBER_UP |
    GTK_PRINT_CAPABILITY_NUMBER_UP_LAYOUT);

void on_print_failed(WebKitPrintOperation*, GError* error, gpointer) {
    std::fprintf(stderr, "kestrona: printing failed: %s\n", error->message);
}

class PagePrinter {
public:
    PagePrinter(WebKitWebView* webview, GtkWindow* window, std::optional<std::string> path)
        : webview_(webview), window_(window), path_(std::move(path)) {
        if (path_) {
            auto remembered = read_print_settings(*path_);
            settings_ = std::move(remembered.settings);
            page_setup_ = std::move(remembered.page_setup);
        }
    }
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;
    ~PagePrinter() {
        if (dialog_ != nullptr) {
            g_signal_handlers_disconnect_by_data(dialog_, this);
            gtk_widget_destroy(std::exchange(dialog_, nullptr));
        }
    }

    void open_dialog() {
        if (dialog_ != nullptr) {
            gtk_window_present(GTK_WINDOW(dialog_));
            return;
        }
        operation_ = glib::GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(webview_));
        GtkWidget* dialog = gtk_print_unix_dialog_new(nullptr, window_);
        auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog);
        gtk_print_unix_dialog_set_manual_capabilities(print_dialog, engine_capabilities);
        gtk_print_unix_dialog_set_embed_page_setup(print_dialog, TRUE);
        if (settings_) gtk_print_unix_dialog_set_settings(print_dialog, settings_.get());
        if (page_setup_) gtk_print_unix_dialog_set_page_setup(print_dialog, page_setup_.get());
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
        g_signal_connect(dialog, "response", G_CALLBACK(on_response), this);
        // Destroyed with the window too, without a response.
        g_signal_connect(dialog, "destroy", G_CALLBACK(on_dialog_destroyed), this);
        dialog_ = dialog;
        gtk_widget_show(dialog);
    }

    // The page's own print request, on its way to the engine's dialog: starts that dialog from
    // the remembered settings and keeps what the user prints with. True when the shell answers
    // the request itself: while the shell's dialog is open, a second dialog would only stack up,
    // and a print the engine had put off has had the shell's dialog already.
    bool page_asks(WebKitPrintOperation* operation) {
        switch (requests_.engine_asks(dialog_ != nullptr)) {
            case EngineRequestAnswer::bring_shell_dialog_forward:
                gtk_window_present(GTK_WINDOW(dialog_));
                return true;
            case EngineRequestAnswer::already_given:
                return true;
            case EngineRequestAnswer::engine_dialog:
                break;
        }
        if (settings_) webkit_print_operation_set_print_settings(operation, settings_.get());
        if (page_setup_) webkit_print_operation_set_page_setup(operation, page_setup_.get());
        // "finished" comes only for a print the user confirmed. Tied to the view, since the print
        // may outlive it.
        g_signal_connect_object(operation, "finished", G_CALLBACK(on_page_print_finished), webview_,
                                G_CONNECT_DEFAULT);
        return false;
    }

    // The page's print() has returned; without a dialog when the engine put it off.
    void page_print_returned() {
        if (requests_.print_returned() == ReturnedAnswer::shell_dialog) open_dialog();
    }

    void document_replaced() { requests_.document_replaced(); }

private:
    static void on_page_print_finished(WebKitPrintOperation* operation, gpointer webview) {
        auto* self = static_cast<PagePrinter*>(g_object_get_data(G_OBJECT(webview), printer_key));
        if (self == nullptr) return;
        GtkPrintSettings* chosen = webkit_print_operation_get_print_settings(operation);
        if (chosen != nullptr) self->remember(chosen, webkit_print_operation_get_page_setup(operation));
    }

    void answered(int response) {
        auto* print_dialog = GTK_PRINT_UNIX_DIALOG(dialog_);
        if (response == GTK_RESPONSE_OK) {
            // Carries the chosen printer's name, so that the engine prints on that one.
            auto chosen = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_unix_dialog_get_settings(print_dialog));
            GtkPageSetup* page_setup = gtk_print_unix_dialog_get_page_setup(print_dialog);
            remember(chosen.get(), page_setup);
            webkit_print_operation_set_print_settings(operation_.get(), chosen.get());
            webkit_print_operation_set_page_setup(operation_.get(), page_setup);
            // The operation must outlive the print, which ends after this dialog is gone: its
            // reference is given up when the engine says the print has finished.
            WebKitPrintOperation* printing = operation_.release();
            g_signal_connect(printing, "failed", G_CALLBACK(on_print_failed), nullptr);
            g_signal_connect(printing, "finished", G_CALLBACK(g_object_unref), nullptr);
            webkit_print_operation_print(printing);
        }
        operation_ = {};
        gtk_widget_destroy(dialog_);  // clears dialog_ through "destroy"
    }

    void remember(GtkPrintSettings* chosen, GtkPageSetup* page_setup) {
        settings_ = settings_to_remember(chosen);
        page_setup_ = page_setup != nullptr ? glib::GObjectPtr<GtkPageSetup>::adopt(gtk_page_setup_copy(page_setup))
                                            : glib::GObjectPtr<GtkPageSetup>{};
        if (!path_) return;
        if (auto written = write_print_settings(*path_, settings_.get(), page_setup_.get()); !written) {
            // Printing works as well without; the next start asks the defaults again.
            std::fprintf(stderr, "kestrona: print settings not saved: %s\n", written.error().c_str());
        }
    }

    static void on_response(GtkDialog*, int response, gpointer printer) {
        static_cast<PagePrinter*>(printer)->answered(response);
    }

    static void on_dialog_destroyed(GtkWidget*, gpointer printer) {
        auto* self = static_cast<PagePrinter*>(printer);
        self->dialog_ = nullptr;
        self->operation_ = {};
    }

    WebKitWebView* webview_;  // borrowed: the printer lives as long as the view
    GtkWindow* window_;       // borrowed: the view's toplevel
    std::optional<std::string> path_;
    glib::GObjectPtr<GtkPrintSettings> settings_;
    glib::GObjectPtr<GtkPageSetup> page_setup_;
    GtkWidget* dialog_ = nullptr;  // the open dialog, owned by the toolkit's list of toplevels
    glib::GObjectPtr<WebKitPrintOperation> operation_;  // the open dialog's
    PagePrintRequests requests_;
};

gboolean on_key_press(GtkWidget*, GdkEventKey* event, gpointer printer) {
    if (!is_print_key(event->keyval, static_cast<GdkModifierType>(event->state))) return FALSE;
    static_cast<PagePrinter*>(printer)->open_dialog();
    return TRUE;
}

gboolean on_page_print(WebKitWebView*, WebKitPrintOperation* operation, gpointer printer) {
    return static_cast<PagePrinter*>(printer)->page_asks(operation) ? TRUE : FALSE;
}

void on_page_print_returned(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer webview) {
    if (auto* printer = static_cast<PagePrinter*>(g_object_get_data(G_OBJECT(webview), printer_key))) {
        printer->page_print_returned();
    }
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer printer) {
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<PagePrinter*>(printer)->document_replaced();
}

// Lets the shell hear when the page's print() returns (resources/js/print/). Without the handler
// the page keeps the engine's own print() untouched, which still prints once the page is quiet.
void listen_for_returned_prints(WebKitWebView* webview) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(webview);
    const auto listener = resources::lookup_text("js/print/print-returned.js");
    const auto wrapper = resources::lookup_text("js/print/page-print.js");
    if (!listener || !wrapper ||
        !webkit_user_content_manager_register_script_message_handler_in_world(content, returned_handler,
                                                                              print_world)) {
        return;
    }
    bridge::install_world_script(content, *listener, print_world);
    bridge::install_page_scripts(content, {*wrapper});
    const std::string signal = std::string{"script-message-received::"} + returned_handler;
    g_signal_connect_object(content, signal.c_str(), G_CALLBACK(on_page_print_returned), webview,
                            G_CONNECT_DEFAULT);
}

void delete_printer(gpointer printer) { delete static_cast<PagePrinter*>(printer); }

}  // namespace

void enable_printing(WebKitWebView* webview, GtkWindow* window, std::optional<std::string> settings_path) {
    auto* printer = new PagePrinter(webview, window, std::move(settings_path));
    g_object_set_data_full(G_OBJECT(webview), printer_key, printer, delete_printer);
    // Run after the view's own handler, which hands the key to the page first: a page that takes
    // Ctrl+P for itself (preventDefault) keeps it, as in a browser.
    g_signal_connect_after(webview, "key-press-event", G_CALLBACK(on_key_press), printer);
    g_signal_connect(webview, "print", G_CALLBACK(on_page_print), printer);
    g_signal_connect(webview, "load-changed", G_CALLBACK(on_load_changed), printer);
    listen_for_returned_prints(webview);
}

void print_page(WebKitWebView* webview) {
    if (auto* printer = static_cast<PagePrinter*>(g_object_get_data(G_OBJECT(webview), printer_key))) {
        printer->open_dialog();
    }
}

}  // namespace kestrona::window::print
