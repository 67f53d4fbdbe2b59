// One window, one web view, one address: the smallest WebKitGTK program that shows a page.
// The start-up benchmark compares the shell against it, so it must stay free of anything the
// shell does not also need (no settings, no handlers, no scripts). With --sandbox its web
// process runs in the engine's sandbox, as the shell's do.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>

int main(int argc, char** argv) {
  const bool sandboxed = argc == 3 && std::strcmp(argv[1], "--sandbox") == 0;
  if (argc != 2 && !sandboxed) {
    g_printerr("usage: %s [--sandbox] ADDRESS\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  if (sandboxed) webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);

  // The window owns the web view once it is added; destroying the window ends the loop.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 832);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[argc - 1]);
  gtk_widget_show_all(window);

  gtk_main();
  return 0;
}
