// Printing the page: Ctrl+P and the page's own window.print() open the desktop's print dialog for
// the page, parented to the window and modal to it, starting from the settings the user chose
// last (print_settings_file.h), which are kept again once the user prints.
//
// Ctrl+P is the shell's: its dialog opens at once from the key handler, whatever the page is
// loading, without a nested main loop; the print starts when the user confirms and the engine
// draws the pages for it. A page's window.print() on a quiet page keeps the engine's own dialog,
// given the remembered settings: the engine holds the page still while that dialog is open and
// draws the pages before print() returns, so a page that changes itself for printing and changes
// back right after print() is printed as it meant to be. While any of the page's loads is in
// flight (a long poll never ends) the engine puts print() off instead and returns without a
// dialog; the page's print script tells the shell so, and the shell opens its own dialog at once
// (page_print_requests.h).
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
