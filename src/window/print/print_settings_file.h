// The print settings the user chose last (printer, paper, orientation, copies, scale and the
// printer's own options), kept for the next print: in memory for the session and in
// "print-settings.ini" beside the window state, so that they also outlast a restart. The file is
// the toolkit's own key-file form of the settings and page setup; it is written whole and
// atomically, and a file that cannot be read is as good as none.
#pragma once

#include <gtk/gtk.h>

#include <expected>
#include <string>
#include <string_view>

#include "platform/glib/gobject_ptr.h"

namespace kestrona::window::print {

inline constexpr std::string_view print_settings_file_name = "print-settings.ini";

// The file in the same folder as `window_state_path`.
[[nodiscard]] std::string print_settings_path_beside(std::string_view window_state_path);

struct RememberedPrint {
    glib::GObjectPtr<GtkPrintSettings> settings;  // null: none remembered
    glib::GObjectPtr<GtkPageSetup> page_setup;    // null: none remembered
};

// What the file holds; either part is null when missing or unreadable.
[[nodiscard]] RememberedPrint read_print_settings(const std::string& path);

// Writes both (`page_setup` may be null) atomically with mode 0600, creating the folder (0700)
// when missing.
[[nodiscard]] std::expected<void, std::string> write_print_settings(const std::string& path,
                                                                    GtkPrintSettings* settings,
                                                                    GtkPageSetup* page_setup);

// The part of the user's choice that carries over to the next print: everything but which pages
// were printed, so that the next print of another page starts from all of it again.
[[nodiscard]] glib::GObjectPtr<GtkPrintSettings> settings_to_remember(GtkPrintSettings* chosen);

}  // namespace kestrona::window::print
