/*
 * Stores the print settings and the page setup together in one key file and reads them back.
 * Reading gives the loader a size limit and returns both parts null when loading fails; writing
 * creates the folder before the file and returns either failure as text. The writer drops nothing
 * itself, so the choice of pages has to be taken out of the settings beforehand.
 */
#include "src/window/print/print_settings_file.h"

#include <glib/gstdio.h>

#include "src/window/placement/window_state_file.h"

#include <cerrno>

namespace kestrona::window::print {
namespace {

// The toolkit writes a few dozen lines; anything much larger was not written by the shell.
constexpr goffset largest_print_file = 64 * 1024;

}  // namespace

std::string print_settings_path_beside(std::string_view window_state_path) {
    return placement::state_file_beside(window_state_path, print_settings_file_name);
}

RememberedPrint read_print_settings(const std::string& path) {
    g_autoptr(GKeyFile) file = g_key_file_new();
    if (!placement::load_state_key_file(file, path, largest_print_file)) return {};
    RememberedPrint remembered;
    // Each part on its own: a damaged page setup does not cost the printer, nor the other way.
    remembered.settings = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new_from_key_file(file, nullptr, nullptr));
    remembered.page_setup = glib::GObjectPtr<GtkPageSetup>::adopt(gtk_page_setup_new_from_key_file(file, nullptr, nullptr));
    return remembered;
}

std::expected<void, std::string> write_print_settings(const std::string& path, GtkPrintSettings* settings,
                                                      GtkPageSetup* page_setup) {
    g_autoptr(GKeyFile) file = g_key_file_new();
    // With no group name, each part goes into the toolkit's default group for its kind, which is
    // also where reading looks.
    gtk_print_settings_to_key_file(settings, file, nullptr);
    if (page_setup != nullptr) gtk_page_setup_to_key_file(page_setup, file, nullptr);
    gsize length = 0;
    g_autofree gchar* text = g_key_file_to_data(file, &length, nullptr);
    g_autofree gchar* folder = g_path_get_dirname(path.c_str());
    // A folder that already exists counts as success and keeps its mode.
    if (g_mkdir_with_parents(folder, 0700) != 0) {
        return std::unexpected(std::string("cannot create ") + folder + ": " + g_strerror(errno));
    }
    g_autoptr(GError) error = nullptr;
    if (!g_file_set_contents_full(path.c_str(), text, static_cast<gssize>(length), G_FILE_SET_CONTENTS_CONSISTENT,
                                  0600, &error)) {
        return std::unexpected(std::string("cannot write ") + path + ": " + error->message);
    }
    return {};
}

glib::GObjectPtr<GtkPrintSettings> settings_to_remember(GtkPrintSettings* chosen) {
    // Works on a copy because the caller still prints with `chosen`: a choice of pages 2-3 holds
    // for this print but is not carried over.
    auto kept = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_copy(chosen));
    gtk_print_settings_unset(kept.get(), GTK_PRINT_SETTINGS_PRINT_PAGES);
    gtk_print_settings_unset(kept.get(), GTK_PRINT_SETTINGS_PAGE_RANGES);
    return kept;
}

}  // namespace kestrona::window::print
