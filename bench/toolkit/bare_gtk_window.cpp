// The benchmark's peer: a bare GTK 3 window that shows one label. Prints "first-frame" once the
// window has painted for the first time, then quits.
#include <gtk/gtk.h>

#include <cstdio>

namespace {

gboolean Quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

gboolean AfterDraw(GtkWidget*, cairo_t*, gpointer) {
  static bool reported = false;
  if (!reported) {
    reported = true;
    std::printf("first-frame\n");
    std::fflush(stdout);
    g_idle_add(Quit, nullptr);
  }
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv))
    return 2;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 770, 555);
  gtk_container_add(GTK_CONTAINER(window), gtk_label_new("Contratto di licenza"));
  g_signal_connect_after(window, "draw", G_CALLBACK(AfterDraw), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
