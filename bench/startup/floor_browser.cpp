// One window, one web view, one address: the smallest WebKitGTK program that shows a page.
// The start-up benchmark compares the shell against it, so it must stay free of anything the
// shell does not also need (no settings, no handlers, no scripts).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    g_printerr("usage: %s ADDRESS\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);

  // The window owns the web view once it is added; destroying the window ends the loop.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 832);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);

  gtk_main();
  return 0;
}
