#include "src/sandbox/sandbox_refusal.h"

#include "platform/i18n/i18n.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>

namespace kestrona::sandbox {

void end_with_sandbox_refusal(const std::string& message, const std::string& shown, int exit_status) {
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);

    // The program's only loop at this point: the application has not started, and no web process
    // exists that it could keep waiting.
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_ERROR,
                                               // TRANSLATORS: the headline of the window shown when
                                               // Kestrona cannot start because its sandbox does not work.
                                               GTK_BUTTONS_CLOSE, "%s", _("Kestrona cannot start"));
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", shown.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Kestrona");
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(dialog), FALSE);
    // Any answer, the window's own close button included, ends the wait.
    g_signal_connect_swapped(dialog, "response", G_CALLBACK(g_main_loop_quit), loop);
    g_signal_connect_swapped(dialog, "destroy", G_CALLBACK(g_main_loop_quit), loop);
    g_timeout_add_seconds(kRefusalWindowSeconds, G_SOURCE_FUNC(+[](gpointer data) -> gboolean {
                              g_main_loop_quit(static_cast<GMainLoop*>(data));
                              return G_SOURCE_REMOVE;
                          }),
                          loop);
    gtk_widget_show_all(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    g_main_loop_run(loop);
    // Nothing is saved or cleaned up: nothing worth saving exists yet.
    _exit(exit_status);
}

}  // namespace kestrona::sandbox
