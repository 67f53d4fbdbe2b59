// Printing the page: Ctrl+P and the page's own window.print() open the desktop's print dialog for
// the page, parented to the window and modal to it, starting from the settings the user chose
// last (print_settings_file.h).
//
// The dialog is the shell's, not the engine's: for Ctrl+P the shell opens it at once from its key
// handler, whatever the page is loading, and for window.print() the engine's request is answered
// with the same dialog. The dialog is shown without a nested main loop; the print itself starts
// when the user confirms, and the engine draws the pages for it.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace kestrona::window::print {

// Watches the view for Ctrl+P and for the page's requests to print. `settings_path`: where the
// chosen settings are kept between starts (nothing: for this session only). Lives as long as the
// view; `window` is the view's toplevel.
void enable_printing(WebKitWebView* webview, GtkWindow* window, std::optional<std::string> settings_path);

// Opens the print dialog for the view's page, or brings the open one forward. Does nothing on a
// view that enable_printing has not been called on.
void print_page(WebKitWebView* webview);

}  // namespace kestrona::window::print
